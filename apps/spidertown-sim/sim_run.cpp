#include "sim_run.h"

#include <memory>

#include "content/game_scenes.h"
#include "content/headless_systems.h"
#include "platform/engine/engine.h"
#include "script_player.h"
#include "sim_output.h"

namespace st::sim {

namespace {

// Every log line goes to `out` as it is written; `wrote` says some did.
std::unique_ptr<Engine> buildEngine(const SimOptions& options, std::ostream& out, bool& wrote) {
    EngineConfig config;
    config.seed = options.seed;
    config.prefsPath = options.prefsPath;
    config.echoLog = false;
    config.onLogLine = [&out, &wrote](const LogLine& line) {
        writeLine(out, logLineJson(line));
        wrote = true;
    };
    config.fixedFramesPerSecond = options.fps;
    auto engine = std::make_unique<Engine>(std::move(config));
    installHeadlessSystems(*engine);
    registerGameScenes(*engine);
    return engine;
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
    std::unique_ptr<Engine> engine = buildEngine(options, out, wrote);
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
    while (engine->time().unscaledTime < end && !engine->quitRequested() && !stop) {
        player.applyDue(*engine, engine->time().unscaledTime);
        engine->frame();
        // Flushed as they come, so a long run shows its progress through a pipe.
        if (wrote) out.flush();
        wrote = false;
        // A line whenever another scene becomes active (a level, back to the menu).
        if (engine->activeScene().name() != scene) {
            scene = engine->activeScene().name();
            writeLine(out, sceneJson(*engine));
        }
    }
    if (options.dumpLabels) writeLine(out, labelsJson(*engine));
    engine->prefs().flush();
    writeLine(out, prefsJson(engine->prefs()));
    out.flush();
    return kExitOk;
}

}  // namespace st::sim
