// What a hostile client tries against the service core, and what honest
// clients must still be able to do next to it.
#include <string>

#include "server_harness.h"

namespace st::test {
namespace {

// Parentheses matter: with braces, std::string would take the two arguments as a list of
// characters. text(3) is "xxx".
std::string text(std::size_t bytes, char c = 'x') { return std::string(bytes, c); }

TEST(Defences, AConnectionThatNeverSaysHelloIsClosed) {
    ServerSettings s;
    s.helloTimeoutMs = 3000;
    ServerHarness h(s);
    // Goes straight to the server, so the connection exists but no hello follows. Client 2 comes
    // in through the harness's connect, which does say hello, and acts as the control.
    h.server.clientConnected(1, h.now, "10.0.0.1");
    h.connect(2, "honest", "0.9", "10.0.0.2");
    // 2900 ms is inside the 3000 ms limit; the 200 added next make 3100, past it.
    h.advance(2900);
    EXPECT_TRUE(h.disconnected.empty());
    h.advance(200);
    EXPECT_TRUE(h.wasRefused(1, FailureCode::HelloTimeout));
    EXPECT_EQ(h.server.session(1), nullptr) << "its slot is free again";
    EXPECT_FALSE(h.disconnected.count(2));
    EXPECT_EQ(h.server.clientCount(), 1u);
}

TEST(Defences, OneAddressHoldsOnlySoManyConnections) {
    ServerSettings s;
    s.maxSessionsPerAddress = 3;
    ServerHarness h(s);
    // Fills the address's share of three exactly; the fourth connection is the first over it.
    // Client 5 then shows that the limit is per address, and client 3 that those already in are
    // not thrown out.
    for (ClientId id = 1; id <= 3; ++id) h.connect(id, "crowd", "0.9", "10.0.0.1");
    h.connect(4, "one too many", "0.9", "10.0.0.1");
    EXPECT_TRUE(h.wasRefused(4, FailureCode::ServerFull));
    h.connect(5, "elsewhere", "0.9", "10.0.0.2");
    EXPECT_FALSE(h.disconnected.count(5));
    EXPECT_FALSE(h.disconnected.count(3));

    // The share counts open connections, so one leaving makes room for one more.
    h.drop(1);
    h.connect(6, "after one left", "0.9", "10.0.0.1");
    EXPECT_FALSE(h.disconnected.count(6));
}

TEST(Defences, LobbiesAreFreedWhenEmptyAndCountedPerAddress) {
    ServerSettings s;
    s.maxLobbies = 3;
    s.maxLobbiesPerAddress = 2;
    ServerHarness h(s);
    struct Step {
        ClientId id;
        const char* version;
        const char* address;
        bool admitted;
    };
    // Each address names new versions up to its share; known versions are always fine.
    const Step steps[] = {
        {1, "v1", "10.0.0.1", true},  {2, "v2", "10.0.0.1", true},  {3, "v3", "10.0.0.1", false},
        {4, "v1", "10.0.0.1", true},  {5, "v3", "10.0.0.2", true},  {6, "v4", "10.0.0.3", false},
    };
    for (const auto& step : steps) {
        h.connect(step.id, "P", step.version, step.address);
        EXPECT_EQ(!h.disconnected.count(step.id), step.admitted) << "client " << step.id;
    }
    EXPECT_EQ(h.server.lobbyCount(), 3u);

    // v2's only client leaves: its lobby goes, and its address may name another.
    h.drop(2);
    EXPECT_EQ(h.server.lobbyCount(), 2u);
    h.connect(7, "P", "v4", "10.0.0.1");
    EXPECT_FALSE(h.disconnected.count(7));

    // A room with a player waiting out its time-to-live keeps its lobby.
    h.sendMessages(5, {CreateRoom{"R", RoomOptions{4, 1000, {}, {}}}});
    // Client 5 was alone in v3, but its room was made with a time-to-live of 1000 ms, so the room
    // and the lobby outlast the connection. After 1100 ms both are gone.
    h.drop(5);
    EXPECT_EQ(h.server.lobbyCount(), 3u);
    h.advance(1100);
    EXPECT_EQ(h.server.lobbyCount(), 2u);
    EXPECT_EQ(h.server.findRoom("v3", "R"), nullptr);
}

TEST(Defences, ListedRoomPropertiesAreLimitedInBytes) {
    ServerHarness h;
    const std::size_t longest = ServerSettings{}.limits.maxStringBytes;
    h.connect(1, "host");
    // Sixteen listed properties, then each grown as long as a value may be.
    RoomOptions heavy{4, 0, {}, {}};
    for (int i = 0; i < 16; ++i) {
        std::string key = "L";
        key += std::to_string(i);
        heavy.properties[key] = NetValue("x");
        heavy.listedProperties.push_back(key);
    }
    h.sendMessages(1, {CreateRoom{"HEAVY", heavy}});
    // One message per property, so each growth is judged by itself and the early ones can succeed.
    // What matters is where the total stops, not which of the sixteen got through.
    for (const auto& key : heavy.listedProperties) h.sendMessages(1, {SetRoomProperties{1, {{key, NetValue(text(longest))}}, {}}});
    h.connect(2, "browser");
    auto lists = h.receivedOf<RoomList>(2);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].rooms.size(), 1u);
    // Measured on what a browsing client receives, in encoded bytes.
    EXPECT_LE(encodedSize(lists[0].rooms[0].properties), ServerSettings{}.maxListedBytes);

    // At creation too; one long listed value is fine, two are not until the other is gone.
    RoomOptions twoLong{4, 0, {{"MapName", NetValue(text(longest))}, {"Notes", NetValue(text(longest))}}, {"MapName", "Notes"}};
    h.sendMessages(2, {CreateRoom{"TOO LONG", twoLong}});
    auto failed = h.receivedOf<OperationFailed>(2);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].code, FailureCode::InvalidOptions);
    RoomOptions two = twoLong;
    // Now only Notes is long, which fits; this is the state the next two updates start from.
    two.properties["MapName"] = NetValue("Hra");
    h.sendMessages(2, {CreateRoom{"TWO", two}});
    ASSERT_EQ(h.receivedOf<JoinedRoom>(2).size(), 1u);
    h.connect(3, "guest");
    h.sendMessages(3, {JoinRoom{"TWO"}});
    // Empties the creator's inbox before the updates.
    h.received(2);
    // Would make both listed values long. The whole update has to be dropped: the guest hears
    // nothing, and the server still holds "Hra".
    h.sendMessages(2, {SetRoomProperties{1, {{"MapName", NetValue(text(longest))}}, {}}});
    EXPECT_TRUE(h.receivedOf<RoomPropertiesChanged>(3).empty());
    EXPECT_EQ(propertyString(h.server.findRoom("0.9", "TWO")->properties(), "MapName"), "Hra");
    // The same long MapName, but Notes is removed by an empty value in the same message. It passes
    // because the limit is applied to the outcome of the whole message; judged one property at a
    // time, MapName could have been refused first.
    h.sendMessages(2, {SetRoomProperties{2, {{"MapName", NetValue(text(longest))}, {"Notes", NetValue()}}, {}}});
    EXPECT_EQ(h.receivedOf<RoomPropertiesChanged>(3).size(), 1u) << "the same bytes once the other is gone";
}

TEST(Defences, RoomListsAndTheirPushesAreSplitByBytes) {
    ServerSettings s;
    s.maxRoomListMessageBytes = 2000;
    ServerHarness h(s);
    for (ClientId id = 100; id < 120; ++id) {
        h.connect(id, "host");
        std::string name = "room ";
        name += std::to_string(id);
        h.sendMessages(id, {CreateRoom{name, RoomOptions{4, 0, {{"MapName", NetValue(text(500))}}, {"MapName"}}}});
    }
    h.advance(1000);
    // Works on the raw packets in the inbox, since the size of each message is what is being
    // checked and decoded messages no longer show it.
    auto checkPieces = [&](ClientId browser, std::size_t rooms) {
        std::size_t seen = 0, pieces = 0;
        for (const auto& [bytes, delivery] : h.inbox[browser]) {
            PacketSplitter split(bytes, 1 << 20);
            ByteSpan m;
            while (split.next(m)) {
                auto decoded = decodeServerMessage(m, ProtocolLimits::forServerMessages());
                // In a lambda this ASSERT leaves only the lambda; the test goes on.
                ASSERT_TRUE(decoded);
                if (auto* list = std::get_if<RoomList>(&*decoded)) {
                    EXPECT_LE(m.size(), s.maxRoomListMessageBytes);
                    seen += list->rooms.size();
                    ++pieces;
                }
            }
        }
        // Emptied so that the second call counts only the pushed changes and not the first list
        // again.
        h.inbox[browser].clear();
        EXPECT_EQ(seen, rooms);
        // Three rooms of 520 bytes make 1560 and a fourth would make 2080, over 2000. So three fit
        // in a piece, and twenty rooms need at least seven.
        EXPECT_GE(pieces, 7u) << "twenty rooms of 520 bytes in pieces of 2000";
    };
    h.connect(1, "browser");
    checkPieces(1, 20);
    // Every room changes its listed property at once: the push is split the same way.
    for (ClientId id = 100; id < 120; ++id)
        h.sendMessages(id, {SetRoomProperties{1, {{"MapName", NetValue(text(500, 'z'))}}, {}}});
    // Gives the server time to send the collected changes.
    h.advance(200);
    checkPieces(1, 20);
}

TEST(Defences, PropertyTablesAreLimitedInBytesSoTheLargestJoinFitsAClient) {
    ServerSettings s;  // the defaults: this is about what a real room can grow to
    ServerHarness h(s);
    const int players = s.maxPlayersPerRoom;
    h.connect(1, text(s.limits.maxNameBytes, 'A'));
    h.sendMessages(1, {CreateRoom{"FULL", RoomOptions{players, 0, {}, {}}}});
    // Stops one short of the room's size: with the creator, players - 1 are in, and the last seat
    // is left for client 999.
    for (ClientId id = 2; id < static_cast<ClientId>(players); ++id) {
        h.connect(id, text(s.limits.maxNameBytes, 'P'));
        h.sendMessages(id, {JoinRoom{"FULL"}});
    }
    // Every member and the room fill their tables as far as the service lets them.
    std::size_t biggest = 0;
    for (ClientId id = 1; id < static_cast<ClientId>(players); ++id) {
        // Offers each table 64 entries of the largest value size and relies on the server refusing
        // those that no longer fit.
        for (int k = 0; k < 64; ++k) {
            // Two bytes are left for the number, so keys 10 to 63 have exactly the longest name
            // allowed and keys 0 to 9 are one byte shorter.
            std::string key = text(s.limits.maxNameBytes - 2, 'k') + std::to_string(k);
            PropertyTable values{{key, NetValue(text(s.limits.maxStringBytes))}};
            if (id == 1) {
                // The first client fills the room's table as well as its own.
                h.sendMessages(id, {SetRoomProperties{1, values, {}}});
                h.sendMessages(id, {SetPlayerProperties{2, values, {}}});
            } else {
                h.sendMessages(id, {SetPlayerProperties{1, values, {}}});
            }
        }
        // Each accepted change is passed on to the other members, and the harness keeps what it
        // delivers; cleared per client so that it doesn't pile up.
        h.inbox.clear();
    }
    // Looks at the members' tables; the room's own is tested through the join below.
    for (const auto& m : h.server.findRoom("0.9", "FULL")->members()) biggest = std::max(biggest, encodedSize(m.properties));
    EXPECT_LE(biggest, s.maxTableBytes);
    // Without a lower bound the test would also pass if the tables had stayed nearly empty, and
    // then the join would not be the largest possible.
    EXPECT_GT(biggest, s.maxTableBytes - 1000) << "the tables really are full";

    h.connect(999, text(s.limits.maxNameBytes, 'L'));
    h.sendMessages(999, {JoinRoom{"FULL"}});
    auto joined = h.receivedOf<JoinedRoom>(999);
    // The join carries the room's table and those of all members in one message; it has to arrive
    // whole and be decoded.
    ASSERT_EQ(joined.size(), 1u) << "the late joiner's client could not read its join";
    EXPECT_EQ(joined[0].players.size(), static_cast<std::size_t>(players));
}

TEST(Defences, EachPlayerHasAShareOfTheBufferedCalls) {
    ServerSettings s;
    s.maxBufferedCallsPerRoom = 100;
    s.maxBufferedCallsPerPlayer = 30;
    // B goes 170 calls over its share below, which under a low limit would disconnect it before
    // the test is done.
    s.offenceLimit = 1000;  // not about cutting off here
    ServerHarness h(s);
    h.roomOfTwo();
    for (int i = 0; i < 200; ++i) h.sendMessages(2, {RemoteCall{42, "Junk", RpcTarget::All, true, {}}});
    h.sendMessages(1, {RemoteCall{42, "Shake", RpcTarget::All, true, {}}});
    // Going over the share costs a call its place in the buffer, not its delivery. A's own Shake
    // isn't among these, or there would be 201.
    EXPECT_EQ(h.receivedOf<RemoteCallEvent>(1).size(), 200u) << "the players there still get every call";

    h.connect(3, "Late");
    h.sendMessages(3, {JoinRoom{"CITY"}});
    auto replayed = h.receivedOf<RemoteCallEvent>(3);
    // B's 30 and A's one. B's flood came first and still left room for Shake, which is replayed
    // last because the order is kept.
    ASSERT_EQ(replayed.size(), 31u);
    EXPECT_EQ(replayed.back().method, "Shake");
}

// What a late joiner is replayed after B, who sent a scene-view call and one on
// its own object, has gone.
std::vector<std::string> replayedAfterBLeaves(ServerHarness& h, const std::vector<ClientMessage>& bLeaves) {
    // Puts A (client 1) and B (client 2) in CITY.
    h.roomOfTwo();
    // View 2000001 is now B's own object, while views 42 and 43 were never instantiated by anyone
    // and so belong to the scene.
    h.sendMessages(2, {Instantiate{2000001, 1, "Spider2", {}, {}, 0}});
    h.sendMessages(2, {RemoteCall{42, "HitDestroy", RpcTarget::All, true, {}},
                       RemoteCall{2000001, "SkateRPC", RpcTarget::All, true, {}}});
    h.sendMessages(1, {RemoteCall{43, "Shake", RpcTarget::All, true, {}}});
    // The way B goes is left to the caller.
    h.sendMessages(2, bLeaves);
    h.connect(3, "Late");
    h.sendMessages(3, {JoinRoom{"CITY"}});
    std::vector<std::string> methods;
    for (const auto& call : h.receivedOf<RemoteCallEvent>(3)) methods.push_back(call.method);
    return methods;
}

TEST(Defences, AnHonestLeaversSceneCallsStayForLateJoinersAndThoseOnItsObjectsGo) {
    ServerHarness h;
    // SkateRPC is missing since its object went with B; a replay would aim at a view the late
    // joiner doesn't have. HitDestroy stays though its sender is gone.
    EXPECT_EQ(replayedAfterBLeaves(h, {LeaveRoom{}}), (std::vector<std::string>{"HitDestroy", "Shake"}))
        << "a house B wrecked stays wrecked for those who come later";
}

TEST(Defences, AnOffendersBufferedCallsGoWithIt) {
    ServerSettings s;
    s.offenceLimit = 3;
    ServerHarness h(s);
    h.roomOfTwo();
    h.sendMessages(1, {Instantiate{1000001, 1, "CatMeal", {}, {}, 0}});
    // A call on a scene view, the kind that outlives a player who merely leaves.
    h.sendMessages(2, {RemoteCall{42, "Junk", RpcTarget::All, true, {}}});
    h.sendMessages(1, {RemoteCall{43, "Shake", RpcTarget::All, true, {}}});
    // The object is A's, so each destroy is refused and counted against B. The 40 only bounds the
    // loop if B is never cut off.
    for (int i = 0; i < 40 && !h.disconnected.count(2); ++i) h.sendMessages(2, {DestroyObject{1000001}});
    ASSERT_TRUE(h.disconnected.count(2)) << "refused destroys cut B off";
    h.connect(3, "Late");
    h.sendMessages(3, {JoinRoom{"CITY"}});
    auto replayed = h.receivedOf<RemoteCallEvent>(3);
    ASSERT_EQ(replayed.size(), 1u);
    EXPECT_EQ(replayed[0].method, "Shake");
}

TEST(Defences, AFullBufferMakesRoomFromPlayersWhoLeftBeforeRefusingAnyoneHere) {
    ServerSettings s;
    s.maxBufferedCallsPerRoom = 4;
    s.maxBufferedCallsPerPlayer = 4;
    ServerHarness h(s);
    h.roomOfTwo();
    // Fills the room's buffer of four completely, all with B's calls.
    for (int i = 0; i < 4; ++i) h.sendMessages(2, {RemoteCall{42, "Junk", RpcTarget::All, true, {}}});
    h.sendMessages(2, {LeaveRoom{}});
    // Each Shake pushes out the oldest Junk: after three of them one Junk and three Shakes remain,
    // again four in total.
    for (int i = 0; i < 3; ++i) h.sendMessages(1, {RemoteCall{43, "Shake", RpcTarget::All, true, {}}});
    h.connect(3, "Late");
    h.sendMessages(3, {JoinRoom{"CITY"}});
    std::vector<std::string> methods;
    for (const auto& call : h.receivedOf<RemoteCallEvent>(3)) methods.push_back(call.method);
    EXPECT_EQ(methods, (std::vector<std::string>{"Junk", "Shake", "Shake", "Shake"}))
        << "the oldest calls of the player who left gave way, in order";
}

TEST(Defences, PersistentOffendersAreCutOffWhileHonestRatesAreNot) {
    // The pairing of what is sent and how often decides the outcome: the same foreign destroy is
    // cut off every 20 ms and tolerated every 1000 ms.
    struct Case {
        const char* what;
        std::vector<ClientMessage> each;  // sent once per period
        double periodMs;
        bool cutOff;
    };
    // Client 2 is B in a room of two where A is master and owns view 1000001.
    std::vector<Case> cases = {
        {"foreign destroys, fast", {DestroyObject{1000001}}, 20, true},
        {"foreign streams, fast", {StreamBatch{{{1000001, {NetValue(1)}}}}}, 20, true},
        {"scene loads by a player who is not the master, fast", {LoadScene{"Hra"}}, 20, true},
        {"over-share buffered calls, fast", {RemoteCall{42, "Junk", RpcTarget::All, true, {}}}, 5, true},
        {"eating others' food now and then", {DestroyObject{1000001}}, 1000, false},
        {"wrecking the town at full speed", {RemoteCall{42, "Shake", RpcTarget::All, true, {}}}, 250, false},
    };
    for (const auto& c : cases) {
        ServerSettings s;
        // Small, so both buffered-call cases go over the share from the sixth call on. They differ
        // only in pace: 5 ms is cut off, 250 ms isn't.
        s.maxBufferedCallsPerPlayer = 5;
        ServerHarness h(s);
        h.roomOfTwo();
        // The object B's foreign destroys and streams aim at; B doesn't own it.
        h.sendMessages(1, {Instantiate{1000001, 1, "CatMeal", {}, {}, 0}});
        // Up to 240 rounds: 4.8 seconds of simulated time at 20 ms, a minute at 250 ms, four
        // minutes at 1000 ms. The tolerated cases have to last through all of them.
        for (int i = 0; i < 240 && !h.disconnected.count(2); ++i) {
            h.sendMessages(2, c.each);
            h.advance(c.periodMs);
        }
        EXPECT_EQ(h.disconnected.count(2), c.cutOff ? 1u : 0u) << c.what;
        // A is only on the receiving end and must not be charged for what B does.
        EXPECT_FALSE(h.disconnected.count(1)) << c.what;
    }
}

TEST(Defences, ACutOffAddressCannotComeStraightBack) {
    ServerSettings s;
    s.offenceLimit = 3;
    s.offenderBanMs = 10000;
    ServerHarness h(s);
    h.connect(1, "noisy", "0.9", "10.0.0.1");
    // Five bad messages against a limit of 3.
    for (int i = 0; i < 5; ++i) h.sendRaw(1, Bytes{1, 0xEE});
    ASSERT_TRUE(h.wasRefused(1, FailureCode::Misbehaving));
    // The first connection is gone before the next comes, so client 2 is turned away for its
    // address's past and not for anything it sent.
    h.drop(1);

    h.connect(2, "noisy again", "0.9", "10.0.0.1");
    EXPECT_TRUE(h.wasRefused(2, FailureCode::Misbehaving));
    // Refused at the door, with no Welcome first; the neighbour shows that the ban covers one
    // address only.
    EXPECT_TRUE(h.receivedOf<Welcome>(2).empty());
    h.connect(3, "neighbour", "0.9", "10.0.0.2");
    EXPECT_EQ(h.receivedOf<Welcome>(3).size(), 1u);

    // The ban's full length. The same address is then admitted normally.
    h.advance(10000);
    h.connect(4, "later", "0.9", "10.0.0.1");
    EXPECT_EQ(h.receivedOf<Welcome>(4).size(), 1u);
}

TEST(Defences, PingsTheTransportAnsweredCostTheBudgetToo) {
    ServerSettings s;
    s.messagesPerSecond = 100;
    s.messageBurst = 50;
    ServerHarness h(s);
    h.connect(1, "A");
    // One fewer than the burst of 50. The clock stands still throughout, so no budget is regained
    // and the count alone decides.
    for (int i = 0; i < 49; ++i) h.server.pingAnswered(1, h.now);
    EXPECT_EQ(h.server.stats().overLimit, 0u);
    EXPECT_FALSE(h.disconnected.count(1));
    // Still at the same instant, so every further ping is over the limit once the burst is spent.
    // The loop ends at the disconnect, and 500 caps it should none come.
    for (int i = 0; i < 500 && !h.disconnected.count(1); ++i) h.server.pingAnswered(1, h.now);
    EXPECT_TRUE(h.wasRefused(1, FailureCode::Misbehaving)) << "a ping flood is an offence like any other";
}

}  // namespace
}  // namespace st::test
