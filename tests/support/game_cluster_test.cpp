/*
 * Runs whole engines and bare sessions side by side on one in-memory network and checks what the
 * cluster promises its tests. The cluster's clock drives the service and the engines alike, so
 * moving it on by some seconds moves each game's time by the same amount. A game is set up by a
 * GameSetup, then enters a room, and settle steps the cluster until reliable messages have
 * arrived. The last test provokes failures on purpose and catches them with gtest-spi.
 */
#include "game_cluster.h"

#include <gtest/gtest-spi.h>

#include "core/typhry.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/screen.h"
#include "platform/imgui/gui_system.h"
#include "platform/media/audio_system.h"
#include "platform/physics/physics_world.h"
#include "platform/store/address_opener.h"
#include "platform/ui/ui_system.h"

namespace st::test {
namespace {

TEST(GameCluster, GamesAreBuiltAsTheHeadlessRunnerBuildsThemAndLoadALevelTogether) {
    // A room as the lobby makes it: the level's room manager reads these.
    ClusterOptions options;
    options.room.properties = {{room::kMapName, NetValue("Hra")},
                               {room::kRoundDuration, NetValue(300)},
                               {room::kGameMode, NetValue(room::kFreeForAll)}};
    GameCluster cluster(options);
    GameSetup game;
    game.gameScenes = true;
    // Set before the joins, which pass no setup of their own, so both games get the game's scenes.
    cluster.setGameSetup(game);
    ClusterGame& a = cluster.joinOrCreate("A", "TOWN");
    ClusterGame& b = cluster.joinOrCreate("B", "TOWN");
    EXPECT_TRUE(a.room().isMasterClient()) << "the first one created the room";
    EXPECT_FALSE(b.room().isMasterClient());
    EXPECT_EQ(b.room().players().size(), 2u);
    for (ClusterGame* g : {&a, &b}) {
        Engine& e = g->engine();
        EXPECT_NE(e.findSystem<Screen>(), nullptr) << g->name();
        EXPECT_NE(e.findSystem<AudioSystem>(), nullptr) << g->name();
        EXPECT_NE(e.findSystem<UiSystem>(), nullptr) << g->name();
        EXPECT_NE(e.findSystem<GuiSystem>(), nullptr) << g->name();
        EXPECT_NE(e.findSystem<RecordingAddressOpener>(), nullptr) << g->name();
        EXPECT_NE(e.findSystem<PhysicsWorld>(), nullptr) << g->name();
        EXPECT_EQ(e.findSystem<RoomClient>(), &g->room()) << g->name();
        EXPECT_EQ(g->session().playerName(), g->name());
    }

    cluster.loadScene("Hra");
    for (ClusterGame* g : {&a, &b}) {
        EXPECT_EQ(g->engine().activeScene().name(), "Hra") << g->name();
        EXPECT_NE(g->first<typhry>(), nullptr) << g->name();
        EXPECT_TRUE(g->room().inRoom()) << g->name() << " stays in the room across the load";
    }

    GameSetup bare;
    // The hook runs before addGame looks the scene up, so a scene it registers can be the one
    // named in the same setup.
    bare.prepare = [](ClusterGame& g) { g.engine().sceneRegistry().add("test", [](Scene& s) { s.createObject("probe"); }); };
    bare.scene = "test";
    ClusterGame& c = cluster.addGame("C", bare);
    EXPECT_FALSE(c.engine().hasScene("Hra")) << "the game's scenes only when asked for";
    EXPECT_NE(c.find("probe"), nullptr) << "prepared, then loaded by the first frame";
    EXPECT_FALSE(c.session().connected()) << "added, not connected";
}

TEST(GameCluster, OneClockDrivesEveryEngineAndTheService) {
    GameCluster cluster;
    ClusterGame& a = cluster.joinOrCreate("A", "TOWN");
    // Adding a game already runs a frame, so its time is not zero here and the test compares
    // differences.
    const double aStart = a.engine().time().unscaledTime;
    const double start = cluster.nowSeconds();
    cluster.runSeconds(2);
    EXPECT_NEAR(cluster.nowSeconds() - start, 2.0, 1e-9);
    EXPECT_NEAR(a.engine().time().unscaledTime - aStart, 2.0, 1e-6);

    // A new engine's clock starts one frame before the present, so its first frame lasts one frame
    // and not the two seconds the cluster has already run.
    ClusterGame& late = cluster.lateJoiner("B", "TOWN");
    EXPECT_LT(late.engine().time().time, 1.0) << "a game added later starts its own time";
    const double lateStart = late.engine().time().unscaledTime;
    const double aNow = a.engine().time().unscaledTime;
    // Frames of 5 ms make 200 steps of the next second. Both engines must still advance by one
    // second, because a frame's length is read from the cluster's clock.
    cluster.setFrameSeconds(0.005);
    cluster.runSeconds(1);
    EXPECT_NEAR(a.engine().time().unscaledTime - aNow, 1.0, 1e-6);
    EXPECT_NEAR(late.engine().time().unscaledTime - lateStart, 1.0, 1e-6);
    EXPECT_NEAR(late.engine().time().unscaledDeltaTime, 0.005, 1e-6);

    // The shared room clock agrees with the service's, to within a frame
    // of the 60 Hz ones its round trips were mostly timed with.
    double truth = (cluster.network().nowMs() - cluster.server().findRoom("0.9", "TOWN")->epochMs()) / 1000.0;
    EXPECT_NEAR(a.room().serverTime(), truth, 1.0 / 60);
    EXPECT_NEAR(late.room().serverTime(), truth, 1.0 / 60);
}

TEST(GameCluster, SettleWaitsForReliableTrafficHoweverLateItComes) {
    GameCluster cluster;
    cluster.network().setLatency(100, 100);
    ClusterSession& a = cluster.addSession("A");
    ClusterSession& b = cluster.addSession("B");
    ASSERT_TRUE(cluster.enterRoom(a, "CITY"));
    ASSERT_TRUE(cluster.enterRoom(b, "CITY"));

    struct Case {
        const char* what;
        double loss;
    };
    for (const Case& c : {Case{"a slow link", 0}, Case{"half of it lost and resent", 0.5}}) {
        LinkConditions conditions;
        conditions.lossRate = c.loss;
        conditions.resendMs = 300;
        cluster.network().setConditions(conditions);
        // Five writes to one key go out without waiting in between. The other session ends at 5
        // only if the last write has arrived and no earlier one was applied after it.
        for (int round = 1; round <= 5; ++round) a.session().setRoomProperties({{"Round", NetValue(round)}});
        EXPECT_TRUE(cluster.settle()) << c.what;
        EXPECT_EQ(cluster.network().reliableInFlight(), 0u) << c.what;
        EXPECT_EQ(propertyInt(b.session().currentRoom()->properties, "Round"), 5) << c.what;
        // Replaces the 5 left by this case and waits for that to arrive. Otherwise the next case
        // could find a 5 there before any of its own messages came through.
        a.session().setRoomProperties({{"Round", NetValue()}});
        cluster.settle();
    }
}

// Sets a room property every frame, so there is always a reliable message under way.
class Chatter : public Component {
public:
    void update() override {
        // The frame count gives the property a new value each time. Outside a room nothing is
        // sent, so the game stays quiet until it joins.
        if (RoomClient* room = engine().findSystem<RoomClient>(); room && room->inRoom())
            room->setRoomProperties({{"Frame", NetValue(static_cast<int>(engine().time().frameCount))}});
    }
};

TEST(GameCluster, SettleAndLateJoinersSayWhenTheyCannotDoTheirJob) {
    GameCluster cluster;
    GameSetup chatty;
    chatty.prepare = [](ClusterGame& g) {
        Scene::BuildScope build(g.engine().activeScene());
        g.engine().createObject("chatter").addComponent<Chatter>();
    };
    ClusterGame& a = cluster.addGame("A", chatty);
    // The missing room is reported as a non-fatal failure and the join goes on, which creates the
    // room. This has to come before A enters, while A's chatter is still silent and B can settle
    // without a second failure.
    EXPECT_NONFATAL_FAILURE(cluster.lateJoiner("B", "NOWHERE"), "there is no such room");
    EXPECT_TRUE(cluster.roomExists("NOWHERE")) << "then it is created, so the test can go on";
    // From the moment A is in, each frame sends another property, so the wait for quiet runs out
    // although the join itself worked.
    EXPECT_NONFATAL_FAILURE(cluster.enterRoom(a, "NOWHERE"), "still busy");
    EXPECT_TRUE(a.room().inRoom());
    // The condition never holds, so the call has to give up by its time limit and return false.
    EXPECT_FALSE(cluster.stepUntil([] { return false; }, 0.5));
}

}  // namespace
}  // namespace st::test
