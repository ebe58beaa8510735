/*
 * Follows sessions as they connect to the lobby, then create, list, join and leave rooms. A
 * request returns at once and at most changes the client's state; its result comes later as an
 * event, so the tests let the network settle before they look. Event lines, session state and the
 * room lists of other clients are checked against each other. Sessions are made by add, connected
 * or inRoom, depending on how far along a test wants to start.
 */
#include "session_test.h"

namespace st::test {
namespace {

using Lobby = SessionTest;

TEST_F(Lobby, ConnectingGoesThroughItsStatesToTheLobby) {
    ClusterSession& a = add("A");
    EXPECT_EQ(a.session().clientState(), ClientState::PeerCreated);
    EXPECT_EQ(a.session().connectionState(), ConnectionState::Disconnected);
    // Starts the attempt and returns. The state reads Connecting straight away, and the rest
    // happens while the network settles.
    ASSERT_TRUE(a.session().connect("0.9"));
    EXPECT_EQ(a.session().connectionState(), ConnectionState::Connecting);
    EXPECT_TRUE(a.session().connecting());
    EXPECT_FALSE(a.session().connect("0.9")) << "one attempt at a time";
    settle();
    EXPECT_EQ(a.session().connectionState(), ConnectionState::Connected);
    EXPECT_EQ(a.session().clientState(), ClientState::JoinedLobby);
    // Positions 0 and 1 fix the order: the connection is reported before the lobby, with nothing
    // ahead of it.
    EXPECT_EQ(a.events.lines.at(0), "connected");
    EXPECT_EQ(a.events.lines.at(1), "joined lobby");
}

TEST_F(Lobby, CreatedRoomIsListedWithItsPublishedPropertiesOnly) {
    // B stays in the lobby throughout and shows what an outsider can see of A's room.
    ClusterSession& b = connected("B");
    ClusterSession& a = connected("A");
    ASSERT_TRUE(a.session().createRoom("CITY  7", lobbyRoom()));
    // True means the request was sent. The room is not entered yet, so the state is Joining until
    // the answer comes.
    EXPECT_EQ(a.session().clientState(), ClientState::Joining);
    settle();
    ASSERT_TRUE(a.session().inRoom());
    EXPECT_TRUE(a.events.saw("created room"));
    EXPECT_TRUE(a.events.saw("joined room"));
    EXPECT_EQ(a.session().currentRoom()->name, "CITY  7");
    EXPECT_EQ(propertyInt(a.session().currentRoom()->properties, "RoundDuration"), 300);

    // Stops here on an empty list, since the next line takes its first entry.
    ASSERT_EQ(b.session().roomList().size(), 1u);
    const RoomInfo& listed = b.session().roomList()[0];
    EXPECT_EQ(listed.name, "CITY  7");
    EXPECT_EQ(listed.playerCount, 1);
    EXPECT_EQ(listed.maxPlayers, 4);
    EXPECT_EQ(propertyString(listed.properties, "MapName"), "Hra 3");
    // A reads 300 for this property inside the room, but the lobby's list must leave it out
    // because it is not among the published ones.
    EXPECT_EQ(listed.properties.count("RoundDuration"), 0u);
    EXPECT_TRUE(b.events.saw("room list"));

    cluster.runSeconds(1.1);  // the counts follow once a second
    // Counts both A in the room and B in the lobby.
    EXPECT_EQ(b.session().playersOnline(), 2);
    EXPECT_EQ(b.session().roomCount(), 1);
}

TEST_F(Lobby, JoiningGivesActorNumbersInJoinOrderAndNames) {
    ClusterSession& a = inRoom("Anna", "CITY");
    ClusterSession& b = inRoom("Bert", "CITY");
    ClusterSession& c = inRoom("Cyril", "CITY");
    // All three must hold the same list in the same order, the late joiner as well as the first,
    // who learned of the others one by one.
    for (ClusterSession* t : {&a, &b, &c}) {
        auto players = t->session().players();
        ASSERT_EQ(players.size(), 3u);
        EXPECT_EQ(players[0].actorNumber(), 1);
        EXPECT_EQ(players[0].name(), "Anna");
        EXPECT_EQ(players[1].actorNumber(), 2);
        EXPECT_EQ(players[1].name(), "Bert");
        EXPECT_EQ(players[2].name(), "Cyril");
    }
    EXPECT_EQ(c.session().localPlayer().actorNumber(), 3);
    EXPECT_TRUE(c.session().localPlayer().isLocal());
    EXPECT_TRUE(a.events.saw("player connected Bert"));
    EXPECT_TRUE(a.events.saw("player connected Cyril"));
    // The creation notice goes to the one who made the room. Bert's inRoom found it already there
    // and joined.
    EXPECT_FALSE(b.events.saw("created room"));
    EXPECT_EQ(b.session().currentRoom()->playerCount, 3);
}

TEST_F(Lobby, FailedOperationsCarryACodeAndAMessage) {
    // With one place and A in it, this room serves several cases below: its name is taken, it is
    // full, and it leaves a random join nothing to find.
    ClusterSession& a = inRoom("A", "TAKEN", lobbyRoom(1));
    ClusterSession& b = connected("B");
    struct Case {
        const char* what;
        std::function<bool()> request;
        std::string line;
    };
    std::vector<Case> cases = {
        {"create with a used name", [&] { return b.session().createRoom("TAKEN", lobbyRoom()); },
         "create failed 4 A room with this name already exists."},
        {"join an unknown room", [&] { return b.session().joinRoom("NOWHERE"); }, "join failed 2 Room not found."},
        {"join a full room", [&] { return b.session().joinRoom("TAKEN"); }, "join failed 1 Room full."},
        {"join random with every room full", [&] { return b.session().joinRandomRoom(); },
         "random failed 3 No open room found."},
        {"create with too many players", [&] { return b.session().createRoom("BIG", lobbyRoom(1000)); },
         "create failed 5 Invalid room options."},
    };
    for (const auto& c : cases) {
        // Forgets earlier lines, so a case cannot pass on a message left by the one before it.
        b.events.clear();
        // The request itself is accepted. The refusal comes back later as an event with a code and
        // a text.
        ASSERT_TRUE(c.request()) << c.what;
        settle();
        EXPECT_TRUE(b.events.saw(c.line)) << c.what;
        EXPECT_FALSE(b.session().inRoom()) << c.what;
        // A failure must leave the client in the lobby, which is also where the next case starts.
        EXPECT_EQ(b.session().clientState(), ClientState::JoinedLobby) << c.what;
    }
    // The refused attempts must not have changed A's room.
    EXPECT_EQ(a.session().players().size(), 1u);
}

TEST_F(Lobby, JoinRandomFillsTheOldestRoomWithAFreePlace) {
    // Filled by A alone, so the oldest room is no candidate. The other two have one player in four
    // places, and the older of them must win.
    inRoom("A", "FIRST", lobbyRoom(1));
    inRoom("B", "SECOND", lobbyRoom(4));
    inRoom("C", "THIRD", lobbyRoom(4));
    ClusterSession& d = connected("D");
    d.session().joinRandomRoom();
    settle();
    ASSERT_TRUE(d.session().inRoom());
    EXPECT_EQ(d.session().currentRoom()->name, "SECOND");
}

TEST_F(Lobby, GameVersionsNeverSeeEachOthersRooms) {
    // Two versions run on the same service, each with its own room. The second client of each
    // looks at what its version shows.
    ClusterSession& menu = connected("menu", "0.9");
    ClusterSession& standalone = connected("standalone", "v0.0.1");
    menu.session().createRoom("CITY", lobbyRoom());
    standalone.session().createRoom("ROOM NAME 5", lobbyRoom());
    ClusterSession& menu2 = connected("menu2", "0.9");
    ClusterSession& standalone2 = connected("standalone2", "v0.0.1");
    settle();
    // Two rooms exist at this point, but the list may hold just the one of the same version.
    ASSERT_EQ(menu2.session().roomList().size(), 1u);
    EXPECT_EQ(menu2.session().roomList()[0].name, "CITY");
    ASSERT_EQ(standalone2.session().roomList().size(), 1u);
    EXPECT_EQ(standalone2.session().roomList()[0].name, "ROOM NAME 5");

    // The room exists under the other version, so knowing its name must not help.
    menu2.session().joinRoom("ROOM NAME 5");
    settle();
    EXPECT_TRUE(menu2.events.saw("join failed 2 Room not found."));
    standalone2.session().leaveRoom();
    standalone.session().leaveRoom();  // its room closes: nothing open for that version
    settle();
    // "CITY" is still open with free places under "0.9", so a random join that ignored versions
    // would succeed here.
    standalone2.session().joinRandomRoom();
    settle();
    EXPECT_TRUE(standalone2.events.saw("random failed 3 No open room found."));
    cluster.runSeconds(1.1);
    // Four clients are online in total, and each version counts its own two.
    EXPECT_EQ(menu2.session().playersOnline(), 2);
    EXPECT_EQ(standalone2.session().playersOnline(), 2);
}

TEST_F(Lobby, ListFollowsCountsAndRemovalAndLeavingReturnsToTheLobby) {
    ClusterSession& watcher = connected("W");
    ClusterSession& a = inRoom("A", "CITY");
    ClusterSession& b = inRoom("B", "CITY");
    settle();
    ASSERT_EQ(watcher.session().roomList().size(), 1u);
    EXPECT_EQ(watcher.session().roomList()[0].playerCount, 2);

    b.session().leaveRoom();
    // The state changes at once, while the room is left when the service has answered.
    EXPECT_EQ(b.session().clientState(), ClientState::Leaving);
    settle();
    EXPECT_TRUE(b.events.saw("left room"));
    EXPECT_FALSE(b.session().inRoom());
    EXPECT_TRUE(b.session().inLobby());
    // Back in the lobby, B gets the room list again, with A's room still in it.
    EXPECT_EQ(b.session().roomList().size(), 1u);
    EXPECT_EQ(watcher.session().roomList()[0].playerCount, 1);
    EXPECT_TRUE(a.events.saw("player disconnected B"));

    // The last player goes, so the room closes and drops out of the watcher's list.
    a.session().leaveRoom();
    settle();
    EXPECT_TRUE(watcher.session().roomList().empty());
}

TEST_F(Lobby, AConnectionToNoServiceFails) {
    // Stopped before the client connects, so the attempt gets no answer at all. It must end by
    // itself in a timeout and leave both states at Disconnected, not hang in Connecting.
    cluster.network().stopServer();
    ClusterSession& a = add("A");
    a.session().connect("0.9");
    settle();
    EXPECT_TRUE(a.events.saw("connect failed: timeout"));
    EXPECT_EQ(a.session().connectionState(), ConnectionState::Disconnected);
    EXPECT_EQ(a.session().clientState(), ClientState::Disconnected);
}

}  // namespace
}  // namespace st::test
