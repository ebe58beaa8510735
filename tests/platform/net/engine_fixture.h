/*
 * Lets a test run whole games against each other without a real network. A test calls addGame or
 * inRoom for each player, then step or settle to move time, and reads the outcome from the
 * components or from a game's journal. All games share one network object, and its clock moves
 * just before the engines run a frame. The components here record what reaches them, so a test can
 * compare it afterwards.
 */
#pragma once
// Several engines, each with its room client, against one in-memory service,
// stepped together frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/memory_network.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"

namespace st::test {

// A networked creature: notes its role at creation, streams its pose and
// name, and answers two remote calls.
class Creature : public NetworkBehaviour, public StreamObserver {
public:
    // Taken once in awake, so a test can see whether ownership was already known at that moment.
    bool mineWhenCreated = false;
    // Stays at this value until the first update is read.
    Vec3 receivedPosition{0, -100, 0};
    Quat receivedRotation{};
    std::string receivedName;
    int updatesRead = 0;
    std::vector<std::string> calls;

    // Needs the object's NetworkView, which the "Spider1" template adds ahead of this component.
    void awake() override {
        mineWhenCreated = isMine();
        networkView()->addRpc("DoDamage", this, &Creature::DoDamage);
        networkView()->addRpc("SkateRPC", this, &Creature::SkateRPC);
    }
    // Notes two players: the one passed as an argument and the one the network names as sender.
    // The damage is cut to a whole number, so 12.7 is noted as 12.
    void DoDamage(float damage, RoomPlayer player, const RpcInfo& info) {
        calls.push_back("DoDamage " + std::to_string(static_cast<int>(damage)) + " by " + player.name() + " sent by " +
                        info.sender.name());
    }
    void SkateRPC() { calls.push_back("SkateRPC"); }

    // One function serves both directions. The reads must keep the order and types of the writes:
    // position, rotation, name.
    void onStreamStep(NetStream& stream) override {
        if (stream.isWriting()) {
            stream.write(transform().position());
            stream.write(transform().rotation());
            stream.write(gameObject().name());
            return;
        }
        ++updatesRead;
        stream.read(receivedPosition);
        stream.read(receivedRotation);
        stream.read(receivedName);
    }
};

// A second component answering the same call name, as two score components do.
class Echo : public NetworkBehaviour {
public:
    int heard = 0;
    // Registers the same name on the same view as Creature does, so one call can be seen to reach
    // both components.
    void awake() override { networkView()->addRpc("SkateRPC", this, &Echo::SkateRPC); }
    void SkateRPC() { ++heard; }
};

// Writes every notification it gets into a shared journal.
class Notices : public NetworkBehaviour {
public:
    // Borrowed from the Game that owns it. While it is null, notifications are dropped silently.
    std::vector<std::string>* journal = nullptr;
    void onConnectedToServer() override { note("connected"); }
    void onJoinedLobby() override { note("joined lobby"); }
    void onCreatedRoom() override { note("created room"); }
    void onJoinedRoom() override { note("joined room"); }
    void onPlayerConnected(const RoomPlayer& p) override { note("player connected " + p.name()); }
    void onRoomPropertiesChanged(const PropertyTable& t) override {
        for (const auto& [k, v] : t) note("room " + k + "=" + describe(v));
    }
    void onConnectionLost(DisconnectCause c) override { note(std::string("lost: ") + toString(c)); }

private:
    // Puts the scene's name first, as in "menu: joined lobby", so a test can tell which scene
    // heard the notice.
    void note(const std::string& line) {
        if (journal) journal->push_back(gameObject().scene().name() + ": " + line);
    }
};

class EngineFixture : public ::testing::Test {
protected:
    struct Game {
        std::unique_ptr<Engine> engine;
        // Points at a system owned by the engine above, so it is good for as long as that engine.
        RoomClient* room = nullptr;
        std::vector<std::string> journal;
    };

    // Builds an engine with its room client, object templates and two scenes, and brings up the
    // menu. It does not connect; that is left to inRoom or the test. The returned reference stays
    // good when more games are added, because the list holds pointers to them.
    Game& addGame(const std::string& playerName) {
        EngineConfig config;
        config.echoLog = false;
        auto g = std::make_unique<Game>();
        g->engine = std::make_unique<Engine>(std::move(config));
        Engine& e = *g->engine;
        g->room = &e.addSystem(std::make_unique<RoomClient>(e, net));
        g->room->session().setPlayerName(playerName);
        e.templates().add("Spider1", [](Scene& s) -> GameObject& {
            GameObject& o = s.createObject("Spider1");
            o.addComponent<NetworkView>();
            o.addComponent<Creature>();
            o.addComponent<Echo>();
            return o;
        });
        e.templates().add("CatMeal", [](Scene& s) -> GameObject& {
            GameObject& o = s.createObject("CatMeal");
            o.addComponent<NetworkView>();
            return o;
        });
        // The Game is on the heap, so this address survives the move of its owner into the list
        // below. The lambdas copy the pointer, not the journal.
        std::vector<std::string>* journal = &g->journal;
        // Both scenes get their own Notices writing to the same journal, so the record goes on
        // after a scene change.
        for (std::string name : {"menu", "Hra 3"})
            e.sceneRegistry().add(name, [journal](Scene& s) {
                GameObject& o = s.createObject("room manager");
                o.addComponent<Notices>().journal = journal;
            });
        e.loadScene("menu");
        // This frame runs before the game joins the list, so the network's clock and the other
        // games stand still.
        e.frame();
        games.push_back(std::move(g));
        return *games.back();
    }
    // The network moves first, so what falls due in this 16.7 ms is ready when the engines run.
    // The engines then run in the order they were added.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            net.advance(1000.0 / 60);
            for (auto& g : games) g->engine->frame();
        }
    }
    // Twenty frames are a third of a second of network time.
    void settle() { step(20); }
    // Brings a new player into the room. The first one to name a room creates it, and later ones
    // join it.
    Game& inRoom(const std::string& name, const std::string& room) {
        Game& g = addGame(name);
        g.room->connectUsingSettings("0.9");
        settle();
        // The version must match the one given to connectUsingSettings, since rooms are looked up
        // by version and name.
        if (!net.server().findRoom("0.9", room)) {
            RoomOptions o;
            o.maxPlayers = 4;
            o.playerTtlMs = 5000;
            g.room->session().createRoom(room, o);
        } else {
            g.room->session().joinRoom(room);
        }
        settle();
        // EXPECT rather than ASSERT, because a fatal check returns without a value and this
        // function must return one.
        EXPECT_TRUE(g.room->inRoom()) << name;
        return g;
    }
    static std::vector<Creature*> creatures(Game& g) { return g.engine->findObjectsOfType<Creature>(); }

    // Members are destroyed in reverse order, so this must stay declared above the games.
    MemoryNetwork net;  // outlives the games
    std::vector<std::unique_ptr<Game>> games;
};

}  // namespace st::test
