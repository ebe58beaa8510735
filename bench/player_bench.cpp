// One client's frame in a room on "Hra" while other players' spiders run
// round in front of it: their streams arrive at 10 Hz, their copies glide,
// the team mates' name tags and the room HUD are drawn. The same client alone
// in the room gives the frame without remote players, so the difference is
// what three of them cost. Every client runs headless on one in-memory
// service; only the watching client's frames are timed.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/game_scenes.h"
#include "content/headless_systems.h"
#include "core/keys/preference_keys.h"
#include "core/kozaskript.h"
#include "multiplayer/player/DrawPlayerName.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/net/memory_network.h"
#include "platform/net/room_client.h"

namespace st {
namespace {

constexpr double kFrameMs = 1000.0 / 60;

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Client {
    std::unique_ptr<Engine> engine;
    RoomClient* room = nullptr;
    RoomMultiplayerMenu* manager() const { return findRoomManager(*engine); }
};

class Room {
public:
    explicit Room(int players) {
        for (int i = 0; i < players; ++i) {
            std::string name = "P";
            name += std::to_string(i + 1);
            add(name);
        }
    }

    Client& watcher() { return *clients_.front(); }
    const std::vector<std::unique_ptr<Client>>& clients() const { return clients_; }

    void stepOthers() {
        net_.advance(kFrameMs);
        for (std::size_t i = 1; i < clients_.size(); ++i) clients_[i]->engine->frame();
    }
    void stepAll(int frames) {
        for (int f = 0; f < frames; ++f) {
            stepOthers();
            watcher().engine->frame();
        }
    }

private:
    void add(const std::string& name) {
        auto c = std::make_unique<Client>();
        EngineConfig config;
        config.echoLog = false;
        config.seed = clients_.size() + 1;
        c->engine = std::make_unique<Engine>(std::move(config));
        Engine& e = *c->engine;
        installHeadlessSystems(e);
        c->room = &e.addSystem(std::make_unique<RoomClient>(e, net_));
        c->room->session().setPlayerName(name);
        c->room->setAutomaticallySyncScene(true);
        registerGameScenes(e);
        writePref(e.prefs(), keys::kSingle, 0);
        writePref(e.prefs(), keys::kSelectedDino, static_cast<int>(clients_.size()));
        e.frame();
        const bool first = clients_.empty();
        clients_.push_back(std::move(c));
        Client& added = *clients_.back();
        added.room->connectUsingSettings("0.9");
        stepAll(30);
        if (first) {
            RoomOptions o;
            o.maxPlayers = 4;
            o.properties = {{room::kMapName, NetValue("Hra")},
                            {room::kRoundDuration, NetValue(3600)},
                            {room::kGameMode, NetValue(room::kTwoTeams)}};
            added.room->session().createRoom("BENCH", o);
            stepAll(30);
            added.room->loadLevel("Hra");
        } else {
            added.room->session().joinRoom("BENCH");
        }
        for (int f = 0; f < 600 && !added.manager(); ++f) stepAll(1);
        stepAll(30);
        // Everybody on one team, so every remote copy shows its name tag.
        added.manager()->joinTeam(room::kTeamA, room::kTeamA);
        stepAll(30);
    }

    MemoryNetwork net_;  // outlives the clients
    std::vector<std::unique_ptr<Client>> clients_;
};

void BM_RoomFrame(benchmark::State& state) {
    const int remotes = static_cast<int>(state.range(0));
    Room room(1 + remotes);
    Engine& watcher = *room.watcher().engine;
    GameObject* own = room.watcher().manager()->Player.get();
    if (!own) {
        state.SkipWithError("the watching player has no spider");
        return;
    }
    Transform& ownCreature = own->getComponentInChildren<kozaskript>(true)->transform();
    const Vec3 centre = ownCreature.position() + ownCreature.forward() * 12.0f;
    long frame = 0;
    auto runRound = [&] {
        // The others run round a ring in front of the watcher's camera.
        const float t = static_cast<float>(frame++) / 60.0f;
        for (std::size_t i = 1; i < room.clients().size(); ++i) {
            GameObject* p = room.clients()[i]->manager()->Player.get();
            if (!p) continue;
            const float a = t + static_cast<float>(i) * 2.1f;
            Transform& c = p->getComponentInChildren<kozaskript>(true)->transform();
            c.setPosition(centre + Vec3{5 * std::cos(a), 0, 5 * std::sin(a)});
            c.setRotation(Quat::euler(0, -a * kRadToDeg, 0));
        }
    };
    for (int warm = 0; warm < 120; ++warm) {
        runRound();
        room.stepAll(1);
    }
    int tags = 0;
    for (DrawPlayerName* d : watcher.findObjectsOfType<DrawPlayerName>()) tags += !d->isMine() && d->enabled() ? 1 : 0;

    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        runRound();
        room.stepOthers();
        state.ResumeTiming();
        const double before = cpuSeconds();
        watcher.frame();
        cpu += cpuSeconds() - before;
    }
    state.counters["name_tags"] = tags;
    // What one second of play (60 frames) costs the watching client.
    state.counters["cpu_ms_per_s"] = benchmark::Counter(cpu * 1000.0 * 60.0 / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RoomFrame)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace st

BENCHMARK_MAIN();
