// A client whose connection drops comes back into its room by itself; the
// game hears "connection lost" only when that fails.
#include "session_test.h"

namespace st::test {
namespace {

using Rejoin = SessionTest;

TEST_F(Rejoin, ADroppedClientComesBackAsTheSameActorAndCatchesUp) {
    MemoryNetwork& net = cluster.network();
    ClusterSession& a = inRoom("A", "CITY", lobbyRoom(4, 5000));
    ClusterSession& b = inRoom("B", "CITY");
    std::int32_t bView = b.session().allocateViewIds(1);
    std::int32_t aView = a.session().allocateViewIds(1);
    b.session().sendInstantiate(Instantiate{bView, 1, "Spider2", {}, {}, 0});
    a.session().sendInstantiate(Instantiate{aView, 1, "CatMeal", {}, {}, 0});
    b.session().setLocalPlayerProperties({{"Kills", NetValue(3)}});
    settle();
    a.events.clear();
    b.events.clear();
    RoomPlayer bAsKnownToA = a.session().player(2);

    // The drop is noticed after 0.2 s; getting back takes 0.3 s more.
    net.setDropDetectionMs(200);
    net.setLatency(150, 150);
    net.cut(b.address());
    cluster.runSeconds(0.25);
    net.setLatency(0, 0);  // for those who come later
    ASSERT_TRUE(b.session().rejoining());
    EXPECT_TRUE(b.session().connected()) << "as the game sees it";
    // Meanwhile A changes the room and eats its food, C joins, and B plays on.
    a.session().setRoomProperties({{"Team1Score", NetValue(4)}});
    a.session().sendDestroy(aView);
    b.session().setLocalPlayerProperties({{"Deaths", NetValue(1)}});
    b.session().sendRemoteCall(RemoteCall{bView, "SkateRPC", RpcTarget::Others, false, {}});
    inRoom("C", "CITY");
    cluster.runSeconds(2);

    EXPECT_FALSE(b.session().rejoining());
    EXPECT_TRUE(b.session().inRoom());
    EXPECT_EQ(b.session().localPlayer().actorNumber(), 2);
    for (const char* never : {"lost: connection lost", "joined room", "connected", "joined lobby", "room list"})
        EXPECT_FALSE(b.events.saw(never)) << never;
    // Caught up with what happened meanwhile.
    EXPECT_EQ(propertyInt(b.session().currentRoom()->properties, "Team1Score"), 4);
    EXPECT_TRUE(b.events.saw("room Team1Score=4"));
    EXPECT_TRUE(b.events.saw("player connected C"));
    EXPECT_EQ(b.session().players().size(), 3u);
    ASSERT_EQ(b.events.objectsAfterRejoin.size(), 1u);
    EXPECT_EQ(b.events.objectsAfterRejoin[0], (std::vector<std::int32_t>{bView}));
    EXPECT_EQ(propertyInt(b.session().localPlayer().properties(), "Kills"), 3);

    // The others never saw B leave; what B sent while away reached them.
    EXPECT_FALSE(a.events.saw("player disconnected B"));
    EXPECT_FALSE(bAsKnownToA.isInactive());
    EXPECT_FALSE(bAsKnownToA.hasLeft());
    EXPECT_EQ(a.events.destroyed, (std::vector<std::int32_t>{aView})) << "only the food went";
    EXPECT_EQ(propertyInt(a.session().player(2).properties(), "Deaths"), 1);
    ASSERT_EQ(a.events.calls.size(), 1u);
    EXPECT_EQ(a.events.calls[0].method, "SkateRPC");
    EXPECT_EQ(a.events.calls[0].sender, 2);

    // And streams flow both ways again.
    a.events.clear();
    b.session().sendStreams(StreamBatch{{{bView, {NetValue(7)}}}});
    settle();
    ASSERT_FALSE(a.events.streams.empty());
    EXPECT_EQ(a.events.streams.back().viewId, bView);
}

TEST(RejoinFails, TheGameHearsConnectionLostOnlyWhenTheRejoinCannotHappen) {
    struct Case {
        const char* what;
        int ttlMs;
        bool serviceGone;
        bool requested;
        double lostAfterSeconds;  // at the earliest
    };
    const Case cases[] = {
        {"the service cannot be reached until the time-to-live ran out", 3000, true, false, 3.0},
        {"a room without a time-to-live", 0, false, false, 0},
        {"a disconnect the client asked for", 5000, false, true, 0},
    };
    for (const auto& c : cases) {
        GameCluster cluster;
        ClusterSession& a = cluster.addSession("A");
        ClusterSession& b = cluster.addSession("B");
        ASSERT_TRUE(cluster.enterRoom(a, "CITY", lobbyRoom(4, c.ttlMs))) << c.what;
        ASSERT_TRUE(cluster.enterRoom(b, "CITY")) << c.what;

        if (c.requested) {
            b.session().disconnect();
        } else {
            cluster.network().cut(b.address());
            if (c.serviceGone) cluster.network().stopServer();  // before B notices its own drop
        }
        const std::string lost = c.requested ? "lost: requested" : "lost: connection lost";
        double start = cluster.nowSeconds();
        EXPECT_TRUE(cluster.stepUntil([&] { return b.events.saw(lost); }, 10)) << c.what;
        double lostAfter = cluster.nowSeconds() - start;
        EXPECT_GE(lostAfter + 0.05, c.lostAfterSeconds) << c.what;
        EXPECT_LE(lostAfter, c.lostAfterSeconds + 1) << c.what;
        EXPECT_FALSE(b.session().rejoining()) << c.what;
        EXPECT_FALSE(b.session().inRoom()) << c.what;
        EXPECT_EQ(b.session().clientState(), ClientState::Disconnected) << c.what;
        cluster.runSeconds(2);
        EXPECT_EQ(b.events.count(lost), 1) << c.what;
    }
}

}  // namespace
}  // namespace st::test
