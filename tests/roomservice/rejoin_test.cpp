// Coming back into a room after the connection dropped, as the service sees it.
#include "server_harness.h"

namespace st::test {
namespace {

// A and B in "CITY" (time-to-live 10 s); B owns an object, has a property
// and knows its ticket; B's connection then drops.
struct DroppedPlayer : ServerHarness {
    DroppedPlayer() {
        connect(1, "A");
        connect(2, "B");
        sendMessages(1, {CreateRoom{"CITY", RoomOptions{4, 10000, {}, {}}}});
        sendMessages(2, {JoinRoom{"CITY"}});
        auto joined = receivedOf<JoinedRoom>(2);
        EXPECT_EQ(joined.size(), 1u);
        // EXPECT does not stop the constructor, so an empty result must not be indexed. The ticket
        // is then empty and the size check below reports it.
        ticket = joined.empty() ? "" : joined[0].rejoinTicket;
        EXPECT_EQ(ticket.size(), 32u);
        // Sent while B is still connected, so B has already run the buffered "Shake" itself. The
        // tests rely on this to tell old calls from missed ones.
        sendMessages(2, {Instantiate{2000001, 1, "Spider2", {}, {}, 0},
                         SetPlayerProperties{1, {{"Kills", NetValue(3)}}, {}},
                         RemoteCall{42, "Shake", RpcTarget::All, true, {}}});
        drop(2);
        // Takes what A has received so far, so that later checks on A concern what follows the
        // drop.
        received(1);
    }
    // B on a new connection, asking for its place.
    void comeBack(ClientId id, const std::string& withTicket) {
        connect(id, "B");
        received(id);
        sendMessages(id, {RejoinRoom{"CITY", 2, withTicket}});
    }
    std::string ticket;
};

TEST(Rejoin, ADroppedPlayerComesBackAsTheSameActorWithItsObjectsAndProperties) {
    DroppedPlayer h;
    // What B missed while away: a buffered call and a room property.
    h.sendMessages(1, {RemoteCall{43, "HitDestroy", RpcTarget::All, true, {}},
                       SetRoomProperties{1, {{"Team1Score", NetValue(5)}}, {}}});
    // 4 s is within the 10 s time-to-live, so B's place is still held.
    h.advance(4000);
    h.comeBack(3, h.ticket);

    auto joined = h.receivedOf<JoinedRoom>(3);
    ASSERT_EQ(joined.size(), 1u);
    const JoinedRoom& j = joined[0];
    EXPECT_TRUE(j.rejoined);
    // The connection is new, client 3, but the actor number stays 2. Object ownership and
    // properties hang on the actor, so they survive the change of connection.
    EXPECT_EQ(j.localActor, 2);
    EXPECT_EQ(j.objectCount, 1);
    EXPECT_EQ(propertyInt(j.properties, "Team1Score"), 5);
    ASSERT_EQ(j.players.size(), 2u);
    EXPECT_EQ(propertyInt(j.players[1].properties, "Kills"), 3);
    EXPECT_TRUE(j.players[1].active);

    // A drop with time left makes the player inactive; it does not count as leaving.
    EXPECT_TRUE(h.receivedOf<PlayerLeft>(1).empty());
    const ClientSession* back = h.server.session(3);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->actor, 2);
    const Room* room = h.server.findRoom("0.9", "CITY");
    EXPECT_EQ(room->objectCount(), 1);

    // Live again: A hears B's stream, and B hears A's calls.
    h.sendMessages(3, {StreamBatch{{{2000001, {NetValue(1)}}}}});
    EXPECT_EQ(h.receivedOf<StreamBatch>(1).size(), 1u);
    h.sendMessages(1, {RemoteCall{2000001, "DoDamage", RpcTarget::Others, false, {NetValue(1.0f)}}});
    EXPECT_EQ(h.receivedOf<RemoteCallEvent>(3).size(), 1u);
    // Only what it missed was replayed: the call from before the drop it had already run.
    h.connect(4, "Late");
    h.sendMessages(4, {JoinRoom{"CITY"}});
    // A newcomer gets both buffered calls, "Shake" from before the drop and "HitDestroy" from
    // during it. The room has kept both, so B's shorter replay was chosen for B and not caused by
    // a lost call. DoDamage was sent unbuffered and does not count.
    EXPECT_EQ(h.receivedOf<RemoteCallEvent>(4).size(), 2u);
}

TEST(Rejoin, TheOthersSeeThePlayerReturnAndTheMissedCallsAreReplayedOnce) {
    DroppedPlayer h;
    h.sendMessages(1, {RemoteCall{43, "HitDestroy", RpcTarget::All, true, {}}});
    h.comeBack(3, h.ticket);
    std::vector<std::string> replayed;
    for (const auto& c : h.receivedOf<RemoteCallEvent>(3)) replayed.push_back(c.method);
    // "Shake" must be missing: B ran it before the drop, and a second run would repeat its effect.
    EXPECT_EQ(replayed, (std::vector<std::string>{"HitDestroy"}));
    auto returned = h.receivedOf<PlayerReturned>(1);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].actor, 2);
}

TEST(Rejoin, TheWrongTicketOrAnExpiredPlaceIsRefused) {
    struct Case {
        const char* what;
        double waitMs;
        bool rightTicket;
        std::string room;
        FailureCode code;
    };
    // Each case breaks one condition only. The wrong ticket comes after 1 s, well within the
    // time-to-live, while the expired place is asked for with the right ticket at 10.5 s, just
    // past the 10 s allowed.
    const Case cases[] = {
        {"somebody else's ticket", 1000, false, "CITY", FailureCode::RejoinRefused},
        {"after the time-to-live", 10500, true, "CITY", FailureCode::RejoinRefused},
        {"a room that is gone", 0, true, "ELSEWHERE", FailureCode::RoomNotFound},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, because advancing the clock and the failed attempt would
        // carry over into the next.
        DroppedPlayer h;
        h.advance(c.waitMs);
        h.connect(3, "B");
        h.received(3);
        // The wrong ticket has the same 32 characters in length as a real one, so its length is
        // not what gets it refused.
        h.sendMessages(3, {RejoinRoom{c.room, 2, c.rightTicket ? h.ticket : std::string(32, '0')}});
        auto failed = h.receivedOf<OperationFailed>(3);
        ASSERT_EQ(failed.size(), 1u) << c.what;
        EXPECT_EQ(failed[0].op, Operation::RejoinRoom) << c.what;
        EXPECT_EQ(failed[0].code, c.code) << c.what;
        const ClientSession* s = h.server.session(3);
        ASSERT_NE(s, nullptr) << c.what;
        // A refused rejoin leaves the connection open and in the lobby.
        EXPECT_EQ(s->stage, ClientSession::Stage::InLobby) << c.what;
    }
}

TEST(Rejoin, ANewConnectionTakesOverOneTheServiceHasNotSeenDrop) {
    ServerHarness h;
    h.connect(1, "A");
    h.sendMessages(1, {CreateRoom{"CITY", RoomOptions{4, 10000, {}, {}}}});
    std::string ticket = h.receivedOf<JoinedRoom>(1).at(0).rejoinTicket;
    h.connect(2, "B");
    h.sendMessages(2, {JoinRoom{"CITY"}});
    h.received(1);
    // A changed networks: its old connection still looks alive to the service.
    h.connect(3, "A");
    h.sendMessages(3, {RejoinRoom{"CITY", 1, ticket}});
    // One actor cannot have two connections, so the older one is told it was replaced and its
    // session is removed.
    EXPECT_TRUE(h.wasRefused(1, FailureCode::Replaced));
    EXPECT_EQ(h.server.session(1), nullptr);
    ASSERT_EQ(h.receivedOf<JoinedRoom>(3).size(), 1u);
    EXPECT_EQ(h.server.session(3)->actor, 1);
    // The actor never became inactive, so the master role had no reason to pass to B.
    EXPECT_EQ(h.server.findRoom("0.9", "CITY")->master(), 1) << "still the master";
    EXPECT_TRUE(h.receivedOf<PlayerLeft>(2).empty());
    EXPECT_TRUE(h.receivedOf<MasterChanged>(2).empty());
}

TEST(Rejoin, ARoomWithNobodyActiveGetsItsMasterBack) {
    ServerHarness h;
    h.connect(1, "A");
    h.sendMessages(1, {CreateRoom{"CITY", RoomOptions{4, 10000, {}, {}}}});
    std::string ticket = h.receivedOf<JoinedRoom>(1).at(0).rejoinTicket;
    h.drop(1);
    // Master 0 means nobody active can hold the role. The room itself still exists, because A's
    // place is kept for 10 s.
    EXPECT_EQ(h.server.findRoom("0.9", "CITY")->master(), 0);
    h.connect(2, "A");
    h.sendMessages(2, {RejoinRoom{"CITY", 1, ticket}});
    auto joined = h.receivedOf<JoinedRoom>(2);
    ASSERT_EQ(joined.size(), 1u);
    // The role goes to actor 1, the returning player's old number, and not to client id 2 of the
    // new connection.
    EXPECT_EQ(joined[0].masterActor, 1);
}

}  // namespace
}  // namespace st::test
