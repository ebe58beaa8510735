#include "game_cluster.h"

#include "content/game_scenes.h"
#include "content/headless_systems.h"

// The cluster's games: engines built as the headless runner builds them, so
// this part needs the game's content (st_test_support); sessions alone do
// not (st_test_sessions).
namespace st::test {

namespace {

// An engine's clock reading the cluster's: a frame lasts as long as the
// cluster moved on since the engine's previous frame.
class ClusterClock : public Clock {
public:
    ClusterClock(const MemoryNetwork& net, double frameSeconds)
        : net_(net), lastMs_(net.nowMs() - frameSeconds * 1000.0) {}
    double nextFrameSeconds() override {
        double now = net_.nowMs();
        double seconds = (now - lastMs_) / 1000.0;
        lastMs_ = now;
        return seconds;
    }
    double realSeconds() override { return net_.nowMs() / 1000.0; }

private:
    const MemoryNetwork& net_;
    double lastMs_;
};

}  // namespace

ClusterGame& GameCluster::addGame(const std::string& player, GameSetup setup) {
    EngineConfig config;
    config.seed = setup.seed ? setup.seed : games_.size() + 1;
    config.prefsPath = setup.prefsPath;
    config.echoLog = false;
    config.keptLogLines = 1000;  // tests read the games' logs
    config.clock = std::make_unique<ClusterClock>(net_, frameSeconds_);
    auto engine = std::make_unique<Engine>(std::move(config));
    Engine& e = *engine;
    installHeadlessSystems(e);
    RoomClient& room = e.addSystem(std::make_unique<RoomClient>(e, net_, setup.room));
    room.session().setPlayerName(player);
    if (setup.gameScenes) registerGameScenes(e);

    std::unique_ptr<ClusterGame> game(new ClusterGame(player, std::move(engine), room));
    ClusterGame& g = *game;
    members_.push_back(std::move(game));
    games_.push_back(&g);
    if (setup.prepare) setup.prepare(g);
    if (!setup.scene.empty()) {
        EXPECT_TRUE(e.hasScene(setup.scene)) << player << ": no scene '" << setup.scene << "'";
        e.loadScene(setup.scene);
    }
    e.frame();
    return g;
}

ClusterGame& GameCluster::joinOrCreate(const std::string& player, const std::string& room, GameSetup setup) {
    ClusterGame& g = addGame(player, std::move(setup));
    enterRoom(g, room);
    return g;
}

ClusterGame& GameCluster::lateJoiner(const std::string& player, const std::string& room, GameSetup setup) {
    EXPECT_TRUE(roomExists(room)) << player << " was to join '" << room << "' late, but there is no such room";
    return joinOrCreate(player, room, std::move(setup));
}

}  // namespace st::test
