/*
 * Checks how the service core treats clients that send wrong, oversized, too frequent or random
 * messages. The tests send through ServerHarness, then look at what the other clients received, at
 * the counters in stats() and at who was disconnected. Reading an inbox empties it, so earlier
 * traffic is often read away before the step being measured.
 */
#include <cstdint>
#include <limits>
#include <random>

#include "server_harness.h"

namespace st::test {
namespace {

TEST(ServerRules, APlayerNamedInACallMustBeItsSender) {
    ServerHarness h;
    h.roomOfTwo();
    h.connect(3, "C");
    h.sendMessages(3, {JoinRoom{"CITY"}});
    h.received(1);
    // B claims the damage came from A.
    h.sendMessages(2, {RemoteCall{7, "DoDamage", RpcTarget::All, false, {NetValue(80.0f), NetValue(PlayerRef{1})}}});
    EXPECT_TRUE(h.receivedOf<RemoteCallEvent>(1).empty());
    EXPECT_TRUE(h.receivedOf<RemoteCallEvent>(3).empty());
    EXPECT_EQ(h.server.stats().refused, 1u);

    // The same call naming its real sender passes, which shows that the player value alone caused
    // the refusal.
    h.sendMessages(2, {RemoteCall{7, "DoDamage", RpcTarget::All, false, {NetValue(80.0f), NetValue(PlayerRef{2})}}});
    auto calls = h.receivedOf<RemoteCallEvent>(3);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].sender, 2) << "stamped by the service";
    EXPECT_EQ(calls[0].args[1].get<PlayerRef>()->actor, 2);
}

TEST(ServerRules, PlayerValuesAreRefusedOutsideCalls) {
    ServerHarness h;
    h.roomOfTwo();
    h.sendMessages(2, {SetRoomProperties{1, {{"Killer", NetValue(PlayerRef{1})}}, {}},
                       StreamBatch{{{2000001, {NetValue(PlayerRef{2})}}}}});
    EXPECT_TRUE(h.receivedOf<RoomPropertiesChanged>(1).empty());
    // The sum is tested because a player value may be turned down while decoding or by a later
    // check; either counter will do for the two messages.
    EXPECT_GE(h.server.stats().malformed + h.server.stats().refused, 2u);
}

// The ids show the blocks: actor 1 has those from 1000000, actor 2 those from 2000000, and low
// numbers such as 42 belong to the scene. The cases share one server and run in order, because the
// taken id is the one the first case created.
TEST(ServerRules, ViewIdsMustComeFromTheCreatorsOwnBlock) {
    ServerHarness h;
    h.roomOfTwo();
    struct Case {
        const char* what;
        Instantiate message;
        bool accepted;
    };
    // The range is judged as a whole. Two views from 2999999 would need 3000000, outside actor 2's
    // block, and three from INT32_MAX - 1 would overflow an int if simply added up.
    std::vector<Case> cases = {
        {"own block", {2000001, 1, "Spider1", {}, {}, 0}, true},
        {"another player's block", {1000005, 1, "Spider1", {}, {}, 0}, false},
        {"the scene's ids", {42, 1, "Spider1", {}, {}, 0}, false},
        {"an id already taken", {2000001, 1, "CatMeal", {}, {}, 0}, false},
        {"views running past the block", {2999999, 2, "Spider1", {}, {}, 0}, false},
        {"no template", {2000010, 1, "", {}, {}, 0}, false},
        {"no views", {2000011, 0, "Spider1", {}, {}, 0}, false},
        {"several views", {2000020, 3, "Spider1", {}, {}, 0}, true},
        {"ids summing past the largest int", {INT32_MAX - 1, 3, "Spider1", {}, {}, 0}, false},
    };
    for (const auto& c : cases) {
        h.sendMessages(2, {c.message});
        auto created = h.receivedOf<ObjectCreated>(1);
        // A refused object is answered to its sender with one ObjectDestroyed, while the other
        // player hears nothing of it.
        auto takenBack = h.receivedOf<ObjectDestroyed>(2);
        EXPECT_EQ(created.size(), c.accepted ? 1u : 0u) << c.what;
        EXPECT_EQ(takenBack.size(), c.accepted ? 0u : 1u) << c.what;
    }
    // Every view of an object is its owner's to stream.
    h.sendMessages(2, {StreamBatch{{{2000022, {NetValue(1)}}}}});
    EXPECT_EQ(h.receivedOf<StreamBatch>(1).size(), 1u);
}

TEST(ServerRules, NewGameVersionsStopAtTheLobbyLimit) {
    ServerSettings settings;
    settings.maxLobbies = 3;
    ServerHarness h(settings);
    // Three clients with versions v1 to v3 use up all three lobbies.
    for (ClientId id = 1; id <= 3; ++id) {
        std::string version = "v";  // appended: GCC 12 warns falsely about "literal" + std::string
        version += std::to_string(id);
        h.connect(id, "P", version);
    }
    h.connect(4, "Q", "v2");  // a known version still gets in
    EXPECT_TRUE(h.disconnected.empty());
    // v99 would need a fourth lobby, so this client is refused, while client 4 above shares the
    // one v2 already has.
    h.connect(5, "R", "v99");
    auto refused = h.receivedOf<Refused>(5);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].code, FailureCode::ServerFull);
    EXPECT_TRUE(h.disconnected.count(5));
    EXPECT_FALSE(h.disconnected.count(4));
}

TEST(ServerRules, MalformedMessagesAreDroppedAndCountedWhileTheRestIsServed) {
    ServerHarness h;
    h.roomOfTwo();
    Bytes packet;
    // The frame itself is sound, so the splitter can still find the message behind it, and that
    // one must reach the other player.
    appendFramed(packet, Bytes{0xEE, 1, 2, 3});  // no such message
    appendFramedMessage(packet, ClientMessage{SetRoomProperties{1, {{"RefTime", NetValue(1.5f)}}, {}}});
    h.sendRaw(2, packet);
    EXPECT_EQ(h.server.stats().malformed, 1u);
    EXPECT_EQ(h.receivedOf<RoomPropertiesChanged>(1).size(), 1u);
    EXPECT_TRUE(h.disconnected.empty());
}

TEST(ServerRules, AStreamWithANonFiniteNumberIsDroppedAndCountedAsMalformed) {
    ServerHarness h;
    h.roomOfTwo();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The master writes the streams of scene objects such as view 42.
    h.sendMessages(1, {StreamBatch{{{42, {NetValue(NetVec3{0, nan, 0})}}}}});
    EXPECT_EQ(h.server.stats().malformed, 1u);
    EXPECT_TRUE(h.receivedOf<StreamBatch>(2).empty()) << "nothing non-finite reaches the other players";

    // The same view with a finite number gets through and leaves the counter at 1, so it was the
    // NaN that stopped the first batch.
    h.sendMessages(1, {StreamBatch{{{42, {NetValue(NetVec3{0, 2, 0})}}}}});
    auto batches = h.receivedOf<StreamBatch>(2);
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].updates.at(0).values.at(0), NetValue(NetVec3{0, 2, 0}));
    EXPECT_EQ(h.server.stats().malformed, 1u);
    EXPECT_TRUE(h.disconnected.empty()) << "one bad message is an offence, not a cut-off";
}

TEST(ServerRules, AClientThatKeepsSendingGarbageIsDisconnectedAndLeavesAtOnce) {
    ServerSettings s;
    // The clock stands still in this test, so no offence can fade with time before the limit is
    // passed.
    s.offenceLimit = 5;
    ServerHarness h(s);
    h.connect(1, "A");
    h.connect(2, "B");
    // With 60000 a player who merely lost the connection would keep its place; the PlayerLeft
    // expected below must come without that wait.
    h.sendMessages(1, {CreateRoom{"CITY", RoomOptions{4, 60000, {}, {}}}});
    h.sendMessages(2, {JoinRoom{"CITY"}});
    h.received(1);
    // Five offences reach the limit and are still tolerated; the sixth, sent below, goes over it.
    for (int i = 0; i < 5; ++i) h.sendRaw(2, Bytes{3, 0xEE, 0xEE, 0xEE});
    EXPECT_FALSE(h.disconnected.count(2));
    h.sendRaw(2, Bytes{3, 0xEE, 0xEE, 0xEE});
    EXPECT_TRUE(h.disconnected.count(2));
    auto refused = h.receivedOf<Refused>(2);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].code, FailureCode::Misbehaving);
    EXPECT_EQ(h.receivedOf<PlayerLeft>(1).size(), 1u) << "no time-to-live for a cut-off client";
    EXPECT_EQ(h.server.stats().offendersDisconnected, 1u);
}

TEST(ServerRules, OccasionalBadMessagesAreForgiven) {
    ServerSettings s;
    s.offenceLimit = 5;
    ServerHarness h(s);
    h.connect(1, "A");
    // Sixty offences are twelve times the limit, but 1.5 s lies between them, so they must be
    // forgiven as time passes. The malformed counter is a plain total and never goes down.
    for (int i = 0; i < 60; ++i) {
        h.sendRaw(1, Bytes{1, 0xEE});
        h.advance(1500);
    }
    EXPECT_TRUE(h.disconnected.empty());
    EXPECT_EQ(h.server.stats().malformed, 60u);
}

TEST(ServerRules, MessagesBeyondTheRateAreDroppedAndAFloodIsCutOff) {
    ServerSettings s;
    s.messagesPerSecond = 100;
    s.messageBurst = 50;
    // Set high so that the dropped messages, which may count as offences, do not cut the client
    // off here.
    s.offenceLimit = 1000;
    ServerHarness h(s);
    h.connect(1, "A");  // the hello took one
    // The burst of 50 less the hello leaves 49 messages, so 60 - 49 = 11 go over the limit.
    std::vector<ClientMessage> flood(60, ClientMessage{SetPlayerName{"x"}});
    h.sendMessages(1, flood);
    EXPECT_EQ(h.server.stats().overLimit, 11u);
    // One second at 100 messages per second is more than enough to refill the burst of 50, so the
    // next 50 all pass and the counter stays at 11.
    h.advance(1000);  // the budget refills
    h.sendMessages(1, std::vector<ClientMessage>(50, ClientMessage{SetPlayerName{"y"}}));
    EXPECT_EQ(h.server.stats().overLimit, 11u);
}

TEST(ServerRules, NothingButAHelloBeforeTheHelloAndTheRightProtocol) {
    ServerHarness h;
    // Connects without the harness's connect, which would send the hello at once.
    h.server.clientConnected(1, 0);
    h.sendMessages(1, {JoinRoom{"CITY"}});
    EXPECT_EQ(h.server.stats().malformed, 1u);
    h.sendMessages(1, {Ping{5}});
    EXPECT_EQ(h.receivedOf<Pong>(1).size(), 1u) << "a ping is answered at any time";

    h.server.clientConnected(2, 0);
    // One version too high: the client is told why before it is disconnected.
    h.sendMessages(2, {Hello{kProtocolVersion + 1, "0.9", "old"}});
    auto refused = h.receivedOf<Refused>(2);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].code, FailureCode::ProtocolMismatch);
    EXPECT_TRUE(h.disconnected.count(2));
}

TEST(ServerRules, StreamUpdatesThatWouldNotFitADatagramAreDropped) {
    ServerHarness h;
    h.roomOfTwo();
    // Actor 2 must own the view, or the batch could be dropped for that reason instead of its
    // size.
    h.sendMessages(2, {Instantiate{2000001, 1, "Spider1", {}, {}, 0}});
    // Three strings of 500 characters make 1500 bytes of text in a single update, before any
    // framing.
    std::vector<NetValue> big(3, NetValue(std::string(500, 'x')));
    h.sendMessages(2, {StreamBatch{{{2000001, big}}}});
    EXPECT_TRUE(h.receivedOf<StreamBatch>(1).empty());
    EXPECT_EQ(h.server.stats().overLimit, 1u);
}

TEST(ServerRules, BufferedCallsStopAtTheRoomsLimitButStillReachThePlayersThere) {
    ServerSettings s;
    s.maxBufferedCallsPerRoom = 3;
    ServerHarness h(s);
    h.roomOfTwo();
    // Five buffered calls against a limit of 3: all five are delivered live, three are kept, and
    // the other two count as over the limit.
    for (int i = 0; i < 5; ++i) h.sendMessages(1, {RemoteCall{42, "Shake", RpcTarget::All, true, {}}});
    EXPECT_EQ(h.receivedOf<RemoteCallEvent>(2).size(), 5u) << "a full buffer must not silence the room";
    EXPECT_EQ(h.server.stats().overLimit, 2u);
    h.connect(3, "Late");
    h.sendMessages(3, {JoinRoom{"CITY"}});
    EXPECT_EQ(h.receivedOf<RemoteCallEvent>(3).size(), 3u) << "late joiners get what was kept";
}

TEST(ServerRules, RoomListPushesSpaceOutUnderChurnButLoseNothing) {
    ServerSettings s;
    s.roomListIntervalMs = 100;
    s.roomListBytesPerSecond = 1000;  // a tiny budget
    ServerHarness h(s);
    for (ClientId browser = 1; browser <= 2; ++browser) h.connect(browser, "browser");
    // Lets the first room lists go out, so that only the changes made below are counted.
    h.advance(1000);
    h.received(1);
    h.received(2);
    // Twenty hosts, ids 10 to 29, each open one room, hence the 20 rooms expected in the browser's
    // lists.
    for (ClientId id = 10; id < 30; ++id) {
        h.connect(id, "host");
        h.sendMessages(id, {CreateRoom{"room " + std::to_string(id), RoomOptions{4, 0, {}, {}}}});
    }
    h.advance(100);
    std::size_t seen = 0;
    for (const auto& list : h.receivedOf<RoomList>(1)) seen += list.rooms.size();
    EXPECT_EQ(seen, 20u);
    // The last push cost more than the budget allows for a while.
    h.sendMessages(10, {LeaveRoom{}});
    // Two push intervals of 100 ms pass, so it is the byte budget and not the interval that holds
    // the list back.
    h.advance(200);
    EXPECT_TRUE(h.receivedOf<RoomList>(1).empty());
    // After the wait the removal arrives in a single push: a delayed change is kept, not lost.
    h.advance(3000);
    auto later = h.receivedOf<RoomList>(1);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].removed, (std::vector<std::string>{"room 10"}));
}

TEST(ServerRules, RandomPacketsNeverBreakTheService) {
    ServerHarness h;
    h.roomOfTwo();
    // Senders the service knows: three in the lobby and one in the room, each
    // replaced by a newcomer once the service cuts it off for its garbage.
    std::vector<ClientId> senders = {3, 4, 5, 6};
    ClientId nextId = 10;
    for (ClientId id : senders) h.connect(id, "noisy");
    // Takes the id by reference, so the slot in senders then holds the newcomer. The harness only
    // records a disconnect, so the server is told here. New ids count up from 10, which leaves 9
    // free for the late joiner.
    auto replaceIfCutOff = [&](ClientId& id, bool inRoom) {
        if (!h.disconnected.count(id)) return;
        h.server.clientDisconnected(id, h.now);
        id = nextId++;
        h.connect(id, "noisy");
        if (inRoom) h.sendMessages(id, {JoinRoom{"CITY"}});
    };
    h.sendMessages(6, {JoinRoom{"CITY"}});

    // Half pure noise, half a real call with a few bytes flipped, so the
    // decoder is reached past the framing.
    Bytes call;
    appendFramedMessage(call, ClientMessage{RemoteCall{42, "Shake", RpcTarget::All, true, {NetValue(7), NetValue(std::string("x"))}}});
    // A fixed seed makes every run send the same packets.
    std::mt19937 rng(11);
    const auto malformedBefore = h.server.stats().malformed;
    for (int i = 0; i < 3000; ++i) {
        Bytes junk;
        // Senders rotate by i % 4, so even rounds always fall to the first and third, which send
        // noise, and odd ones to the second and fourth. The client in the room therefore always
        // sends altered calls.
        if (i % 2 == 0) {
            // Lengths run from 0 to 63, so empty packets are covered too.
            junk.resize(rng() % 64);
            for (auto& b : junk) b = static_cast<std::uint8_t>(rng());
        } else {
            junk = call;
            // The positions may coincide and a byte may be replaced by its own value, so some
            // calls stay valid; hence a lower bound on malformed below and not an exact count.
            for (int k = 0; k < 3; ++k) junk[rng() % junk.size()] = static_cast<std::uint8_t>(rng());
        }
        ClientId& sender = senders[i % senders.size()];
        h.server.packetReceived(sender, junk, h.now);
        h.advance(50);
        // Comparing addresses tells which slot is the room's; the vector never grows in the loop,
        // so the references hold.
        replaceIfCutOff(sender, &sender == &senders.back());
    }
    EXPECT_GT(h.server.stats().malformed, malformedBefore + 500) << "the junk reached the decoder";

    // The room still serves its members and a late joiner.
    h.received(2);
    h.sendMessages(1, {RemoteCall{42, "Shake", RpcTarget::All, false, {}}});
    EXPECT_EQ(h.receivedOf<RemoteCallEvent>(2).size(), 1u);
    h.connect(9, "late");
    // The room takes four. Clients 1 and 2 and one noisy member leave a single place, so this also
    // needs the noisy members cut off earlier to have left.
    h.sendMessages(9, {JoinRoom{"CITY"}});
    EXPECT_EQ(h.receivedOf<JoinedRoom>(9).size(), 1u);
}

}  // namespace
}  // namespace st::test
