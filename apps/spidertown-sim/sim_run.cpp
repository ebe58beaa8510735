#include "sim_run.h"

#include <chrono>
#include <memory>
#include <thread>

#include "content/game_scenes.h"
#include "content/headless_systems.h"
#include "platform/engine/engine.h"
#include "platform/net/room_client.h"
#include "script_player.h"
#include "sim_output.h"

namespace st::sim {

namespace {

using WallClock = std::chrono::steady_clock;

// Frames of 1/fps as fast as they can go; once told, frames as long as they
// really took, for runs that share a room (and its clock) with others.
class SimClock : public Clock {
public:
    explicit SimClock(double fps) : step_(1.0 / fps) {}
    void keepToWallClock() {
        if (wall_) return;
        wall_ = true;
        last_ = WallClock::now();
    }
    bool onWallClock() const { return wall_; }
    double step() const { return step_; }

    double nextFrameSeconds() override {
        double d = step_;
        if (wall_) {
            const auto now = WallClock::now();
            d = std::chrono::duration<double>(now - last_).count();
            last_ = now;
        }
        real_ += d;
        return d;
    }
    double realSeconds() override { return real_; }

private:
    double step_;
    bool wall_ = false;
    WallClock::time_point last_;
    double real_ = 0;
};

// Every log line goes to `out` as it is written; `wrote` says some did.
std::unique_ptr<Engine> buildEngine(const SimOptions& options, std::ostream& out, bool& wrote, SimClock*& clock) {
    EngineConfig config;
    config.seed = options.seed;
    config.prefsPath = options.prefsPath;
    config.echoLog = false;
    config.onLogLine = [&out, &wrote](const LogLine& line) {
        writeLine(out, logLineJson(line));
        wrote = true;
    };
    auto owned = std::make_unique<SimClock>(options.fps);
    clock = owned.get();
    config.clock = std::move(owned);
    auto engine = std::make_unique<Engine>(std::move(config));
    installHeadlessSystems(*engine);
    RoomClientSettings room;
    room.serverAddress = options.server;
    RoomClient& client = engine->addSystem(std::make_unique<RoomClient>(*engine, room));
    if (!options.player.empty()) client.session().setPlayerName(options.player);
    registerGameScenes(*engine);
    return engine;
}

// A room's clock is the service's: a run that has connected keeps to it.
void keepToWallClockOnceConnected(Engine& engine, SimClock& clock) {
    if (clock.onWallClock()) return;
    if (auto* room = engine.findSystem<RoomClient>(); room && room->session().clientState() != ClientState::PeerCreated)
        clock.keepToWallClock();
}

void applyPresets(Engine& engine, const std::vector<PrefEntry>& presets) {
    for (const auto& p : presets) {
        switch (p.type) {
            case PrefType::Int: engine.prefs().setInt(p.key, p.intValue); break;
            case PrefType::Float: engine.prefs().setFloat(p.key, p.floatValue); break;
            case PrefType::String: engine.prefs().setString(p.key, p.stringValue); break;
        }
    }
}

}  // namespace

int runSimulation(const SimOptions& options, std::ostream& out, const volatile std::sig_atomic_t& stop,
                  std::string& error) {
    bool wrote = false;
    SimClock* clock = nullptr;
    std::unique_ptr<Engine> engine = buildEngine(options, out, wrote, clock);
    if (options.realtime || !options.server.empty()) clock->keepToWallClock();
    if (!engine->hasScene(options.scene)) {
        error = "unknown scene '" + options.scene + "'; known:";
        for (const auto& n : engine->sceneRegistry().names()) error += " '" + n + "'";
        return kExitUnknownScene;
    }
    applyPresets(*engine, options.presets);

    ScriptPlayer player(options.script);
    engine->loadScene(options.scene);
    std::string scene = engine->activeScene().name();
    const double end = engine->time().unscaledTime + options.seconds - 1e-9;
    // Unscaled time, so a paused game still comes to an end.
    auto nextFrameAt = WallClock::now();
    while (engine->time().unscaledTime < end && !engine->quitRequested() && !stop) {
        player.applyDue(*engine, engine->time().unscaledTime);
        if (clock->onWallClock()) {
            // At most `fps` frames a second; a late frame starts the count again.
            std::this_thread::sleep_until(nextFrameAt);
            nextFrameAt = std::max(nextFrameAt + std::chrono::duration_cast<WallClock::duration>(
                                                     std::chrono::duration<double>(clock->step())),
                                   WallClock::now());
        }
        engine->frame();
        keepToWallClockOnceConnected(*engine, *clock);
        // Flushed as they come, so a long run shows its progress through a pipe.
        if (wrote) out.flush();
        wrote = false;
        // A line whenever another scene becomes active (a level, back to the menu).
        if (engine->activeScene().name() != scene) {
            scene = engine->activeScene().name();
            writeLine(out, sceneJson(*engine));
            out.flush();
        }
    }
    if (const ScriptCommand* held = player.waitingAt())
        engine->log().warning("script line " + std::to_string(held->line) + ": still waiting for '" + held->name + "'");
    if (options.dumpLabels) writeLine(out, labelsJson(*engine));
    engine->prefs().flush();
    writeLine(out, prefsJson(engine->prefs()));
    out.flush();
    return kExitOk;
}

}  // namespace st::sim
