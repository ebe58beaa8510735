#pragma once
// GameCluster: several game clients and one in-memory room service in one
// test process, on one clock, stepped together. Link `st_test_support`; bare
// sessions alone need only `st_test_sessions` (no game content).
//
//   GameCluster cluster;                                // the service and the clock, no games yet
//   GameSetup game;
//   game.gameScenes = true;                             // the game's scenes and templates
//   cluster.setGameSetup(game);                         // for every game added from now on
//   ClusterGame& a = cluster.joinOrCreate("A", "TOWN"); // connects and creates "TOWN"
//   ClusterGame& b = cluster.joinOrCreate("B", "TOWN"); // connects and joins it
//   cluster.loadScene("Hra");                           // on every game
//   a.room().instantiate("Spider1", {}, Quat::identity());
//   cluster.settle();                                   // until no reliable message is under way
//   cluster.network().setConditions({.lossRate = 0.2, .jitterMs = 40});
//   cluster.runSeconds(2);                              // streams now suffer loss and jitter
//   ClusterGame& c = cluster.lateJoiner("C", "TOWN");   // the room must exist already
//   EXPECT_EQ(c.all<NetworkView>().size(), 3u);
//   EXPECT_TRUE(c.logContains("..."));
//
// Time. The cluster's clock is the network's virtual clock. Each frame
// advances it by `frameSeconds()` (1/60 s unless set), then steps every
// member in the order it was added: a game runs one engine frame (incoming
// messages first, streams out on its send tick), a bare session polls. Each
// engine's own clock reads the cluster's, so game time, the service's time
// and the round-trip clock never drift apart. A game added later starts its
// game time at zero, as a freshly started game does.
//
// Games. `addGame` builds an engine as the headless runner does (physics,
// media that records sounds, widgets, GUI, a headless screen and address
// opener, see content/headless_systems.h), gives it a room client of this
// network named after the player and, when the setup asks, the game's scenes
// and templates (`registerGameScenes`). The setup's `prepare` runs next (test
// templates, scenes, preferences), then the setup's scene is loaded and the
// game runs its first frame alone. `setGameSetup` sets what `addGame(name)`
// and the join helpers use; a setup passed in replaces it for that game.
//
// Sessions. `addSession` adds a bare room session (no engine) whose
// notifications a SessionRecorder writes down, for tests of the room client
// itself.
//
// Rooms. `connect` starts a member's connection and settles; `enterRoom`
// connects if needed, joins the room or creates it with the cluster's room
// options (or the ones given) when the service has none, and settles. Both
// report a test failure and return false when the member does not get there.
// `joinOrCreate` is addGame + enterRoom; `lateJoiner` is the same but fails
// the test unless the room exists already.
//
// Settling. `settle()` steps until, for `quietSeconds` in a row (0.25 s,
// longer than the service's spacing of room-list pushes), no reliable message
// or connection event has been under way on any link; streams and clock pings
// do not count. It returns false, and fails the test, if that does not happen
// within `maxSeconds`. Work that components delay on purpose (an invoke, a
// routine) is not network traffic: run such tests with `runSeconds` or
// `stepUntil`.
//
// Link conditions (loss, duplication, jitter of unreliable traffic; reliable
// traffic only comes later) are the network's: `network().setConditions(...)`
// for every link or for one (`member.address()`), seeded by
// `ClusterOptions::networkSeed`. `network().cut(address)` breaks a link.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/memory_network.h"
#include "platform/net/room_client.h"
#include "platform/net/room_session.h"
#include "session_recorder.h"

namespace st::test {

class GameCluster;
class ClusterGame;

// One client of the cluster: a whole game or a bare session.
class ClusterMember {
public:
    virtual ~ClusterMember() = default;
    const std::string& name() const { return name_; }
    virtual RoomSession& session() = 0;
    // The address of its current link, for conditions and cuts.
    std::string address() { return session().serverAddress(); }

protected:
    explicit ClusterMember(std::string name) : name_(std::move(name)) {}

private:
    friend class GameCluster;
    virtual void frame() = 0;
    std::string name_;
};

struct GameSetup {
    // The game's own scenes and templates, registered as the game does.
    bool gameScenes = false;
    // 0: each game its own seed, by the order it was added (1, 2, 3, ...).
    std::uint64_t seed = 0;
    std::string prefsPath = ":memory:";
    RoomClientSettings room;
    // Runs before the first frame: test templates and scenes, preferences.
    std::function<void(ClusterGame&)> prepare;
    // Loaded by the first frame; empty keeps the engine's start scene.
    std::string scene;
};

class ClusterGame : public ClusterMember {
public:
    Engine& engine() { return *engine_; }
    RoomClient& room() { return *room_; }
    RoomSession& session() override { return room_->session(); }

    // The active objects of the active scene and of the kept objects.
    GameObject* find(const std::string& nameOrPath) const { return engine_->find(nameOrPath); }
    template <class T>
    T* first() const {
        return engine_->findObjectOfType<T>();
    }
    template <class T>
    std::vector<T*> all() const {
        return engine_->findObjectsOfType<T>();
    }

    const Log& log() const { return engine_->log(); }
    bool logContains(const std::string& fragment) const { return engine_->log().contains(fragment); }

private:
    friend class GameCluster;
    ClusterGame(std::string name, std::unique_ptr<Engine> engine, RoomClient& room)
        : ClusterMember(std::move(name)), engine_(std::move(engine)), room_(&room) {}
    void frame() override { engine_->frame(); }

    std::unique_ptr<Engine> engine_;
    RoomClient* room_;
};

class ClusterSession : public ClusterMember {
public:
    RoomSession& session() override { return session_; }
    SessionRecorder events;

private:
    friend class GameCluster;
    ClusterSession(std::string name, MemoryNetwork& net, RoomClientSettings settings);
    void frame() override { session_.update(); }

    RoomSession session_;
};

struct ClusterOptions {
    ServerSettings server;
    std::uint64_t networkSeed = 1;
    double frameSeconds = 1.0 / 60;
    std::string gameVersion = "0.9";
    // How a room is created when the service has none of the name:
    // four players, a dropped one keeps its place for 5 s.
    RoomOptions room = fourPlayerRoom();

    static RoomOptions fourPlayerRoom() {
        RoomOptions o;
        o.maxPlayers = 4;
        o.playerTtlMs = 5000;
        return o;
    }
};

class GameCluster {
public:
    explicit GameCluster(ClusterOptions options = {});
    ~GameCluster();
    GameCluster(const GameCluster&) = delete;
    GameCluster& operator=(const GameCluster&) = delete;

    MemoryNetwork& network() { return net_; }
    RoomServer& server() { return net_.server(); }
    const ClusterOptions& options() const { return options_; }

    // --- members ---
    void setGameSetup(GameSetup setup) { setup_ = std::move(setup); }
    ClusterGame& addGame(const std::string& player) { return addGame(player, setup_); }
    ClusterGame& addGame(const std::string& player, GameSetup setup);
    ClusterSession& addSession(const std::string& player, RoomClientSettings settings = {});
    const std::vector<ClusterGame*>& games() const { return games_; }
    const std::vector<ClusterSession*>& sessions() const { return sessions_; }

    // --- rooms ---
    bool connect(ClusterMember& member) { return connect(member, options_.gameVersion); }
    bool connect(ClusterMember& member, const std::string& gameVersion);
    bool enterRoom(ClusterMember& member, const std::string& room) { return enterRoom(member, room, options_.room); }
    bool enterRoom(ClusterMember& member, const std::string& room, const RoomOptions& options);
    ClusterGame& joinOrCreate(const std::string& player, const std::string& room) {
        return joinOrCreate(player, room, setup_);
    }
    ClusterGame& joinOrCreate(const std::string& player, const std::string& room, GameSetup setup);
    ClusterGame& lateJoiner(const std::string& player, const std::string& room) { return lateJoiner(player, room, setup_); }
    ClusterGame& lateJoiner(const std::string& player, const std::string& room, GameSetup setup);
    bool roomExists(const std::string& room) const;

    // Loads a scene on every game, by the end of the next frame.
    void loadScene(const std::string& scene);

    // --- time ---
    void step(int frames = 1);
    // Frames until the clock has moved on by `seconds`.
    void runSeconds(double seconds);
    // Frames until `done` holds (checked before each); false if it did not within `maxSeconds`.
    bool stepUntil(const std::function<bool()>& done, double maxSeconds = 10);
    bool settle(double maxSeconds = 10);
    double nowSeconds() const { return net_.nowMs() / 1000.0; }
    double frameSeconds() const { return frameSeconds_; }
    void setFrameSeconds(double seconds) { frameSeconds_ = seconds; }

    static constexpr double quietSeconds = 0.25;

private:
    MemoryNetwork net_;  // first in, last out: the members' links point into it
    ClusterOptions options_;
    GameSetup setup_;
    double frameSeconds_;
    std::vector<std::unique_ptr<ClusterMember>> members_;
    std::vector<ClusterGame*> games_;
    std::vector<ClusterSession*> sessions_;
};

}  // namespace st::test
