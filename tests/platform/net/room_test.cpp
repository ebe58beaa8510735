/*
 * Checks how a room behaves for several clients at once: who is master, how dropped players
 * linger, how properties merge, and how clocks and held-back messages work. Tests put named
 * sessions into a shared cluster, act through session(), then call settle() or step the cluster so
 * that messages travel before anything is checked. Results are read in two ways: from each
 * session's state and from the events its recorder kept. Actor numbers follow the order of
 * entering, so player(1) is the first session in the room and player(2) the second.
 */
#include "session_test.h"

namespace st::test {
namespace {

using Room = SessionTest;

TEST_F(Room, MasterIsTheFirstPlayerThenTheLowestRemainingActor) {
    ClusterSession& a = inRoom("A", "CITY");
    // B must not rejoin: the cut further down has to leave it inactive, and with default settings
    // it would try to come back.
    ClusterSession& b = inRoom("B", "CITY", lobbyRoom(), neverRejoins());
    ClusterSession& c = inRoom("C", "CITY");
    ClusterSession& d = inRoom("D", "CITY");
    EXPECT_TRUE(a.session().isMasterClient());
    EXPECT_EQ(d.session().masterClient().name(), "A");

    // Leaving gives up the place outright, unlike the cut below. Actors 2, 3 and 4 remain, so the
    // lowest of them, B, takes over.
    a.session().leaveRoom();
    settle();
    for (ClusterSession* t : {&b, &c, &d}) {
        EXPECT_TRUE(t->events.saw("master B")) << t->session().playerName();
        EXPECT_EQ(t->session().masterClient().name(), "B");
        EXPECT_TRUE(t->session().masterClient().isMasterClient());
    }
    EXPECT_TRUE(b.session().isMasterClient());
    EXPECT_FALSE(c.session().isMasterClient());

    // A master that drops hands over at once, while it waits out its time-to-live.
    cluster.network().cut(b.session().serverAddress());
    settle();
    for (ClusterSession* t : {&c, &d}) {
        EXPECT_TRUE(t->events.saw("master C"));
        // A has left and B's place is kept for the room's 5000 ms, so B, C and D count as 3.
        // Mastership passes over the inactive B to actor 3.
        EXPECT_EQ(t->session().players().size(), 3u) << "B stays, inactive";
        EXPECT_TRUE(t->session().player(2).isInactive());
    }
    EXPECT_TRUE(c.session().isMasterClient());
}

TEST_F(Room, ADroppedPlayerStaysForItsTimeToLiveThenGoesWithItsObjects) {
    ClusterSession& a = inRoom("A", "CITY", lobbyRoom(4, 5000));
    ClusterSession& b = inRoom("B", "CITY", lobbyRoom(), neverRejoins());
    std::int32_t view = b.session().allocateViewIds(1);
    b.session().sendInstantiate(Instantiate{view, 1, "Spider2", {}, {}, 0});
    settle();
    ASSERT_EQ(a.events.created.size(), 1u);

    cluster.network().cut(b.session().serverAddress());
    // 4.0 s lies within the 5000 ms time-to-live, so A must still list B and keep its object,
    // although B has already recorded its own loss.
    cluster.runSeconds(4.0);
    EXPECT_EQ(a.session().players().size(), 2u);
    EXPECT_TRUE(a.session().player(2).isInactive());
    EXPECT_FALSE(a.events.saw("player disconnected B"));
    EXPECT_TRUE(a.events.destroyed.empty());
    EXPECT_TRUE(b.events.saw("lost: connection lost"));

    // 4.0 + 1.2 = 5.2 s is past the 5 s limit. B's departure and the destruction of its object
    // must both have reached A by now.
    cluster.runSeconds(1.2);
    EXPECT_EQ(a.session().players().size(), 1u);
    EXPECT_TRUE(a.events.saw("player disconnected B"));
    ASSERT_EQ(a.events.destroyed.size(), 1u);
    EXPECT_EQ(a.events.destroyed[0], view);
}

TEST_F(Room, ALinkThatBreaksWhenAPingIsDueEndsCleanly) {
    ClusterSession& a = inRoom("A", "CITY", lobbyRoom(), neverRejoins());
    cluster.network().cut(a.session().serverAddress());
    // The break arrives in the same update in which the next ping is due.
    cluster.network().advance(5000);
    // The session is updated directly instead of stepping the cluster, so the test runs no update
    // between the 5 s jump and this one. The second call checks that a session that has just ended
    // can still be updated.
    a.session().update();
    a.session().update();
    EXPECT_TRUE(a.events.saw("lost: connection lost"));
    EXPECT_FALSE(a.session().inRoom());
}

TEST_F(Room, WithoutATimeToLiveADroppedPlayerGoesAtOnce) {
    // A enters first, so its options make the room. B passes the default 5000 ms and would linger
    // if its own options counted.
    ClusterSession& a = inRoom("A", "CITY", lobbyRoom(4, 0));
    ClusterSession& b = inRoom("B", "CITY");
    cluster.network().cut(b.session().serverAddress());
    settle();
    EXPECT_TRUE(a.events.saw("player disconnected B"));
    EXPECT_EQ(a.session().players().size(), 1u);
}

TEST_F(Room, PropertiesMergeAndReachEveryClient) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    a.session().setRoomProperties({{"RefTime", NetValue(12.5f)}});
    a.session().setLocalPlayerProperties({{"TeamName", NetValue("Spectators")}});
    // A second write with another key: TeamName from the write before must survive it, which B's
    // copy shows below.
    a.session().setLocalPlayerProperties({{"Kills", NetValue(0)}});
    // The writer reads its own values back at once.
    EXPECT_EQ(propertyFloat(a.session().currentRoom()->properties, "RefTime"), 12.5f);
    // A missing key reads as nullopt, so a 0 here proves that the key is present and not merely
    // defaulted.
    EXPECT_EQ(propertyInt(a.session().localPlayer().properties(), "Kills"), 0);
    settle();
    const CurrentRoom& seen = *b.session().currentRoom();
    EXPECT_EQ(propertyFloat(seen.properties, "RefTime"), 12.5f);
    EXPECT_EQ(propertyString(seen.properties, "MapName"), "Hra 3") << "merged, not replaced";
    // The same RoomPlayer is read again after the null write below, so it has to follow the
    // session's current state and not a copy taken here.
    RoomPlayer remoteA = b.session().player(1);
    EXPECT_EQ(propertyString(remoteA.properties(), "TeamName"), "Spectators");
    EXPECT_EQ(propertyInt(remoteA.properties(), "Kills"), 0);
    EXPECT_TRUE(b.events.saw("room RefTime=12.5"));
    EXPECT_TRUE(b.events.saw("player A Kills=0"));

    a.session().setLocalPlayerProperties({{"Kills", NetValue()}});
    settle();
    EXPECT_EQ(remoteA.properties().count("Kills"), 0u) << "null removes a key";
}

TEST_F(Room, QuickOwnWritesAreNeverUndoneByTheirEchoes) {
    // An echo needs about 30 + 30 = 60 ms to return, so it can arrive after A has written newer
    // values. If an echo of 1 replaced a local 4, the next read would add to 1 and the total would
    // end short of 10.
    cluster.network().setLatency(30, 30);
    ClusterSession& a = inRoom("A", "CITY");
    inRoom("B", "CITY");
    // A reads and adds one to its own "Kills" each frame, as a kill handler does.
    a.session().setLocalPlayerProperties({{"Kills", NetValue(0)}});
    for (int i = 0; i < 10; ++i) {
        // The dereference relies on A reading its own write at once: on the first pass no step has
        // yet run since Kills was set to 0.
        int kills = *propertyInt(a.session().localPlayer().properties(), "Kills");
        a.session().setLocalPlayerProperties({{"Kills", NetValue(kills + 1)}});
        cluster.step();
    }
    settle();
    EXPECT_EQ(propertyInt(a.session().localPlayer().properties(), "Kills"), 10);
}

TEST_F(Room, ConcurrentIncrementsBothCount) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    ClusterSession& c = inRoom("C", "CITY");
    a.session().setRoomProperties({{"Team1Score", NetValue(0)}});
    settle();
    // Both read 0 and add 1 in the same frame.
    a.session().addToRoomProperty("Team1Score", 1);
    // The additions have to be applied as deltas to the stored value. Two plain writes of 0 + 1
    // would both store 1, while adding gives 0 + 1 + 1 = 2.
    b.session().addToRoomProperty("Team1Score", 1);
    c.session().addToRoomProperty("Team2Score", 1);  // absent: counts from 0
    settle();
    for (ClusterSession* t : {&a, &b, &c}) {
        EXPECT_EQ(propertyInt(t->session().currentRoom()->properties, "Team1Score"), 2);
        EXPECT_EQ(propertyInt(t->session().currentRoom()->properties, "Team2Score"), 1);
    }
}

TEST_F(Room, CompareAndSetAppliesOnlyWhenTheExpectedValueHolds) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    // The second argument holds the expected values. lobbyRoom() creates the room with GameMode
    // "DM", so this change applies.
    a.session().setRoomProperties({{"GameMode", NetValue("TDM")}}, {{"GameMode", NetValue("DM")}});
    settle();
    EXPECT_EQ(propertyString(b.session().currentRoom()->properties, "GameMode"), "TDM");
    // GameMode is "TDM" by now, not "XX", so this write must be dropped without affecting the one
    // after it.
    b.session().setRoomProperties({{"GameMode", NetValue("DM")}}, {{"GameMode", NetValue("XX")}});
    b.session().setRoomProperties({{"New", NetValue(1)}}, {{"New", NetValue()}});
    settle();
    EXPECT_EQ(propertyString(a.session().currentRoom()->properties, "GameMode"), "TDM");
    EXPECT_EQ(propertyInt(a.session().currentRoom()->properties, "New"), 1) << "null expects the key absent";
}

TEST_F(Room, TheMastersSceneReachesLateJoinersAndEveryChange) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    EXPECT_FALSE(b.session().setRoomScene("Hra 2")) << "only the master loads for the room";
    ASSERT_TRUE(a.session().setRoomScene("Hra 3"));
    settle();
    // Exactly one scene: B's refused attempt must not have reached anyone as a change.
    ASSERT_EQ(b.events.scenes.size(), 1u);
    EXPECT_EQ(b.events.scenes[0], "Hra 3");
    // There is no settle() after C enters, so the scene has to come with joining and not with some
    // later message.
    ClusterSession& c = inRoom("C", "CITY");
    ASSERT_EQ(c.events.scenes.size(), 1u);
    EXPECT_EQ(c.events.scenes[0], "Hra 3");
    EXPECT_EQ(c.session().currentRoom()->scene, "Hra 3");
    EXPECT_TRUE(a.events.scenes.empty()) << "the master loads it itself";
}

TEST_F(Room, HeldBackMessagesWaitAndArriveInOrder) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    b.session().setMessageQueueRunning(false);
    for (int i = 1; i <= 3; ++i) {
        a.session().setRoomProperties({{"Step", NetValue(i)}});
        // No object with view id 7 exists here; the recorder keeps the call all the same, which is
        // enough to check order.
        a.session().sendRemoteCall(RemoteCall{7, "networkAddMessage", RpcTarget::Others, false, {NetValue(i)}});
        cluster.step();
    }
    a.session().leaveRoom();
    settle();
    // Three property changes and three calls make 6, and A's leaving adds at least one more, hence
    // more than 6.
    EXPECT_GT(b.session().queuedMessages(), 6u);
    // Holding back covers the room's state as well as its events: B still sees no Step and still
    // counts A among its 2 players.
    EXPECT_EQ(propertyInt(b.session().currentRoom()->properties, "Step"), std::nullopt);
    EXPECT_TRUE(b.events.calls.empty());
    EXPECT_EQ(b.session().players().size(), 2u);

    // Drops the lines recorded while entering, so that the list below can be compared exactly.
    b.events.clear();
    b.session().setMessageQueueRunning(true);
    cluster.step();
    EXPECT_EQ(b.session().queuedMessages(), 0u);
    // The service names the new master before it tells of the departure.
    std::vector<std::string> expected = {"room Step=1", "room Step=2", "room Step=3", "master B", "player disconnected A"};
    EXPECT_EQ(b.events.lines, expected);
    ASSERT_EQ(b.events.calls.size(), 3u);
    // Calls are recorded apart from the lines, so their order is checked separately: the arguments
    // must read 1, 2, 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(*b.events.calls[i].args[0].get<std::int32_t>(), i + 1);
}

TEST_F(Room, ClocksAgreeAcrossClientsWithDifferentLatencies) {
    cluster.network().advance(123456);  // the service has been up a while
    cluster.network().setLatency(5, 5);
    ClusterSession& near = inRoom("near", "CITY");
    // A connection keeps the latency it was made with: near stays at 5 + 5 = 10 ms there and back,
    // while far gets 60 + 60 = 120 ms.
    cluster.network().setLatency(60, 60);
    ClusterSession& far = inRoom("far", "CITY");
    cluster.setFrameSeconds(0.001);  // fine frames: a round trip is only seen when a frame polls
    cluster.runSeconds(10);
    // Seconds since the room was created, on the network's own clock. With an epoch of 123500 ms
    // and a present time of 133500 ms this gives 10.0.
    double truth = (cluster.network().nowMs() - cluster.network().server().findRoom("0.9", "CITY")->epochMs()) / 1000.0;
    EXPECT_NEAR(near.session().serverTime(), truth, 0.002);
    // A clock that ignored the travel time would be about 60 ms off here, far outside the 2 ms
    // allowed.
    EXPECT_NEAR(far.session().serverTime(), truth, 0.002);
    EXPECT_NEAR(near.session().serverTime(), far.session().serverTime(), 0.002);
    EXPECT_NEAR(near.session().roundTripTimeMs(), 10, 2);
    EXPECT_NEAR(far.session().roundTripTimeMs(), 120, 2);
    // Counted from the service's start, the value would be above 123 s because of the advance at
    // the top, so 60 tells the two apart.
    EXPECT_LT(truth, 60.0) << "the room's clock starts at its creation, not the service's";
}

TEST_F(Room, ClockSurvivesHeldBackMessages) {
    cluster.network().setLatency(20, 20);
    ClusterSession& a = inRoom("A", "CITY");
    a.session().setMessageQueueRunning(false);
    cluster.setFrameSeconds(0.001);
    cluster.runSeconds(10);
    double truth = (cluster.network().nowMs() - cluster.network().server().findRoom("0.9", "CITY")->epochMs()) / 1000.0;
    // If clock replies waited in the stopped queue, neither this nor the 20 + 20 = 40 ms round
    // trip could be measured.
    EXPECT_NEAR(a.session().serverTime(), truth, 0.002);
    EXPECT_NEAR(a.session().roundTripTimeMs(), 40, 2);
}

TEST_F(Room, TheServiceStoppingEndsEveryConnection) {
    ClusterSession& a = inRoom("A", "CITY");
    // B stays in the lobby, so the test covers a connection inside a room and one outside.
    ClusterSession& b = connected("B");
    cluster.network().stopServer();
    settle();
    EXPECT_TRUE(a.events.saw("lost: closed by the service"));
    EXPECT_TRUE(b.events.saw("lost: closed by the service"));
    EXPECT_FALSE(a.session().inRoom());
    EXPECT_EQ(a.session().connectionState(), ConnectionState::Disconnected);
}

TEST_F(Room, AskingToDisconnectEndsWithConnectionLost) {
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    a.session().disconnect();
    // Disconnecting takes effect in two stages: the state changes at once, but the loss is
    // reported only after the cluster has run.
    EXPECT_EQ(a.session().connectionState(), ConnectionState::Disconnecting);
    settle();
    EXPECT_TRUE(a.events.saw("lost: requested"));
    EXPECT_EQ(a.session().clientState(), ClientState::Disconnected);
    EXPECT_TRUE(a.session().connect("0.9")) << "a new connection may start";
    settle();
    EXPECT_TRUE(a.session().connected());
    // A is connected again but has not joined CITY, so its old place stays inactive, kept by the
    // room's time-to-live.
    EXPECT_TRUE(b.session().player(1).isInactive()) << "a disconnect without leaving keeps the place";
}

}  // namespace
}  // namespace st::test
