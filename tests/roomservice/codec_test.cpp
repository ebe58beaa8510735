/*
 * Tests the wire format in both directions. Sample messages are encoded, decoded under a set of
 * ProtocolLimits and encoded again; other messages are cut, edited or filled with out-of-range
 * values to see that the decoder refuses them, which it reports as an empty optional. Client and
 * server messages are separate variants, each with its own decoder. The later tests cover the
 * framing that packs several messages into one packet, the two ways to build a stream batch, and
 * random damage to valid messages.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "roomservice/protocol/codec.h"

namespace st {
namespace {

// Naming the variant fixes the direction. StreamBatch belongs to both ClientMessage and
// ServerMessage, so the bare struct would not tell which set's type byte to write.
template <class M>
Bytes encodeClient(const M& m) {
    Bytes b;
    encodeMessage(ClientMessage{m}, b);
    return b;
}
template <class M>
Bytes encodeServer(const M& m) {
    Bytes b;
    encodeMessage(ServerMessage{m}, b);
    return b;
}

// Holds one entry for each type that ValuesKeepTheirTypes checks, Null included. PlayerRef is not
// among them; the RemoteCall in the client samples carries one.
PropertyTable sampleTable() {
    return {{"MapName", NetValue("Hra 3")},
            {"RoundDuration", NetValue(300)},
            {"RefTime", NetValue(12.5f)},
            {"Open", NetValue(true)},
            {"Spawn", NetValue(NetVec3{1, 2, 3})},
            {"Facing", NetValue(NetQuat{0, 0.7f, 0, 0.7f})},
            {"Slots", NetValue(std::vector<std::int32_t>{1, -2, 3})},
            {"Gone", NetValue()}};
}

// The round-trip, truncation and mutation tests loop over this list, so a message type without an
// entry here is skipped by all three. Messages without fields, empty tables and a stream update
// with no values put zero counts on the wire as well.
std::vector<ClientMessage> sampleClientMessages() {
    RoomOptions options{4, 5000, sampleTable(), {"MapName"}};
    return {Hello{kProtocolVersion, "0.9", "SPIDER 12"},
            Ping{1234.5},
            SetPlayerName{"Zuzana"},
            CreateRoom{"CITY  7", options},
            JoinRoom{"CITY  7"},
            JoinRandomRoom{},
            LeaveRoom{},
            SetRoomProperties{7, {{"Team1Score", NetValue(3)}}, {{"Team1Score", NetValue(2)}}},
            SetPlayerProperties{8, {{"TeamName", NetValue("TEAM A")}}, {}},
            Instantiate{2000001, 2, "Spider3", {1, 0, -4}, {0, 1, 0, 0}, 0},
            DestroyObject{2000001},
            RemoteCall{2000001, "DoDamage", RpcTarget::All, false, {NetValue(80.0f), NetValue(PlayerRef{2})}},
            StreamBatch{{{2000001, {NetValue(NetVec3{1, 2, 3}), NetValue("name"), NetValue()}}, {2000002, {}}}},
            LoadScene{"Hra 3"},
            RejoinRoom{"CITY  7", 2, "0123456789abcdef0123456789abcdef"},
            ClaimSeat{"CITY  7", "00112233445566778899aabbccddeeff"}};
}

// Feeds the server round trip and the mutation test. JoinedRoom is the deepest sample: it nests a
// property table, a list of names and two players, one with properties and one with none.
std::vector<ServerMessage> sampleServerMessages() {
    JoinedRoom joined{true, "CITY  7", 1, 1, 4, 5000, 99.25, sampleTable(), {"MapName"}, "Hra 3",
                      {PlayerInfo{1, "A", true, {{"Kills", NetValue(2)}}}, PlayerInfo{2, "B", false, {}}},
                      true, "0123456789abcdef0123456789abcdef", 2};
    return {Welcome{kProtocolVersion, 5.5},
            Refused{FailureCode::ProtocolMismatch, "old"},
            Pong{1.0, 2.0},
            RoomList{true, {RoomListEntry{"CITY  7", 2, 4, {{"MapName", NetValue("Hra")}}}}, {"old room"}},
            LobbyStats{12, 3},
            joined,
            OperationFailed{Operation::JoinRoom, FailureCode::RoomFull, "Room full."},
            LeftRoom{},
            PlayerJoined{PlayerInfo{3, "C", true, {}}},
            PlayerLeft{3},
            PlayerInactive{2},
            PlayerRenamed{2, "Bea"},
            MasterChanged{2},
            RoomPropertiesChanged{1, {{"RefTime", NetValue(3.25f)}}},
            PlayerPropertiesChanged{2, {{"Ping", NetValue(41)}}},
            PropertiesRefused{9, true, {{"Team1Score", NetValue(5)}}},
            ObjectCreated{1000001, 1, 1, "CatMeal", {0, 1.5f, 0}, {}, 0},
            ObjectDestroyed{1000001},
            DestroyRefused{1000001},
            RemoteCallEvent{5, 2, "Shake", {}},
            StreamBatch{{{1000001, {NetValue(true), NetValue(7)}}}},
            SceneChanged{"Hra 2"},
            PlayerReturned{2},
            SeatReserved{"CITY  7", "10.0.0.2:7431", "00112233445566778899aabbccddeeff"}};
}

TEST(Codec, EveryClientMessageRoundTrips) {
    ProtocolLimits limits;
    for (const auto& m : sampleClientMessages()) {
        Bytes b;
        encodeMessage(m, b);
        auto back = decodeClientMessage(b, limits);
        ASSERT_TRUE(back) << "message " << m.index();
        Bytes again;
        encodeMessage(*back, again);
        // Comparing bytes spares the message structs an equality operator, but it needs a decoded
        // table to be written in the same order as the original. It checks that nothing changes
        // between the two encodings; ValuesKeepTheirTypes looks at the decoded values themselves.
        EXPECT_EQ(b, again) << "message " << m.index();
        EXPECT_EQ(back->index(), m.index());
    }
}

TEST(Codec, EveryServerMessageRoundTrips) {
    // Server messages are decoded under their own limits, not the defaults used for what a client
    // sends.
    ProtocolLimits limits = ProtocolLimits::forServerMessages();
    for (const auto& m : sampleServerMessages()) {
        Bytes b;
        encodeMessage(m, b);
        auto back = decodeServerMessage(b, limits);
        ASSERT_TRUE(back) << "message " << m.index();
        Bytes again;
        encodeMessage(*back, again);
        EXPECT_EQ(b, again) << "message " << m.index();
    }
}

TEST(Codec, ValuesKeepTheirTypes) {
    auto back = decodeClientMessage(encodeClient(CreateRoom{"r", RoomOptions{4, 0, sampleTable(), {}}}), {});
    ASSERT_TRUE(back);
    const auto& t = std::get<CreateRoom>(*back).options.properties;
    EXPECT_EQ(t.at("MapName").type(), ValueType::String);
    EXPECT_EQ(t.at("RoundDuration").type(), ValueType::Int32);
    EXPECT_EQ(t.at("RefTime").type(), ValueType::Float);
    EXPECT_EQ(t.at("Open").type(), ValueType::Bool);
    EXPECT_EQ(t.at("Spawn").type(), ValueType::Vec3);
    EXPECT_EQ(t.at("Facing").type(), ValueType::Quat);
    EXPECT_EQ(t.at("Slots").type(), ValueType::IntArray);
    EXPECT_EQ(t.at("Gone").type(), ValueType::Null);
    EXPECT_EQ(propertyInt(t, "RoundDuration"), 300);
    // The typed getters do not convert: asking for a string where an Int32 is stored gives
    // nullopt, not "300".
    EXPECT_EQ(propertyString(t, "RoundDuration"), std::nullopt);
    // Exact comparison is fine here because 12.5 has an exact binary form.
    EXPECT_EQ(propertyFloat(t, "RefTime"), 12.5f);
}

TEST(Codec, EveryTruncationIsRejected) {
    for (const auto& m : sampleClientMessages()) {
        Bytes b;
        encodeMessage(m, b);
        for (std::size_t n = 0; n < b.size(); ++n) {
            // A few messages have an empty tail (no fields), so only a strict prefix may fail.
            auto back = decodeClientMessage(ByteSpan(b.data(), n), {});
            // Every cut that leaves at least two bytes but not the whole message must fail, so the
            // decoder may not fill in missing fields with defaults.
            EXPECT_FALSE(back && n < b.size() && n > 1) << "message " << m.index() << " cut at " << n;
        }
        // The decoder must also use up its input exactly: one byte left over after a complete
        // message makes the whole message invalid.
        Bytes longer = b;
        longer.push_back(0);
        EXPECT_FALSE(decodeClientMessage(longer, {})) << "trailing byte accepted, message " << m.index();
    }
}

Bytes withString(std::size_t length) { return encodeClient(JoinRoom{std::string(length, 'x')}); }

TEST(Codec, LimitsAreEnforced) {
    // The limits are set low so that short messages can cross them one at a time. Three Int32
    // properties take 1 type byte, 4 for the request number, 1 count, 3 x 7 for the entries and 1
    // for the empty second table, 28 in all. That is under 64, so it is the limit of two
    // properties that refuses them.
    ProtocolLimits limits;
    limits.maxNameBytes = 8;
    limits.maxPropertiesPerTable = 2;
    limits.maxValuesPerCall = 2;
    limits.maxMessageBytes = 64;
    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
    };
    std::vector<Case> cases = {
        {"name at the limit", withString(8), true},
        {"name over the limit", withString(9), false},
        {"message over the size limit", encodeClient(SetRoomProperties{1, {{"a", NetValue(std::string(70, 'x'))}}, {}}), false},
        {"two properties", encodeClient(SetRoomProperties{1, {{"a", NetValue(1)}, {"b", NetValue(2)}}, {}}), true},
        {"three properties", encodeClient(SetRoomProperties{1, {{"a", NetValue(1)}, {"b", NetValue(2)}, {"c", NetValue(3)}}, {}}), false},
        {"three call arguments", encodeClient(RemoteCall{1, "f", RpcTarget::All, false, {NetValue(1), NetValue(2), NetValue(3)}}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeClientMessage(c.bytes, limits).has_value(), c.accepted) << c.what;
}

TEST(Codec, BadBytesAreRejected) {
    Bytes call = encodeClient(RemoteCall{1, "f", RpcTarget::All, true, {NetValue(true)}});
    // Layout: type, view id (4), name (2), target, buffered, count, tag, bool.
    ASSERT_EQ(call.size(), 12u);
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t byte;
    };
    // Each case overwrites one byte of a fresh copy. At offset 9, for instance, the count becomes
    // 40 while only two bytes follow it, so the arguments cannot be there.
    std::vector<Case> cases = {
        {"unknown message type", 0, 0xEE},
        {"server message type from a client", 0, 64},
        {"target out of range", 7, 3},
        {"buffered flag not 0 or 1", 8, 2},
        {"argument count beyond the bytes", 9, 40},
        {"unknown value tag", 10, 9},
        {"bool value not 0 or 1", 11, 7},
    };
    for (const auto& c : cases) {
        Bytes b = call;
        b[c.offset] = c.byte;
        EXPECT_FALSE(decodeClientMessage(b, {})) << c.what;
    }
    // The unedited call decodes under the same limits, which shows that each refusal above comes
    // from the edited byte.
    EXPECT_TRUE(decodeClientMessage(call, {}));
}

TEST(Codec, NonFiniteNumbersAreRejectedWhereverTheyStand) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // These three put the value under test into call arguments, streamed values and the fixed
    // transform of a spawn, so that the rule is checked on separate decoding paths.
    auto call = [](NetValue v) { return encodeClient(RemoteCall{1, "f", RpcTarget::All, false, {v}}); };
    auto stream = [](NetValue v) { return encodeClient(StreamBatch{{{1, {v}}}}); };
    auto spawnAt = [](NetVec3 p, NetQuat q) { return encodeClient(Instantiate{2000001, 1, "Spider1", p, q, 0}); };
    struct Case {
        const char* what;
        Bytes bytes;
        bool accepted;
    };
    // In IEEE 754 only infinities and NaNs have all exponent bits set. The largest float, the
    // smallest subnormal and minus zero lie at the edges of the finite range and must pass, so a
    // check by magnitude or by "is normal" would be wrong. The ping time 1e300 is finite as a
    // double but far above the largest float, about 3.4e38, so it must be checked without
    // narrowing.
    std::vector<Case> cases = {
        {"NaN float argument", call(NetValue(nan)), false},
        {"infinite float argument", call(NetValue(inf)), false},
        {"minus infinite float argument", call(NetValue(-inf)), false},
        {"largest float argument", call(NetValue(std::numeric_limits<float>::max())), true},
        {"smallest subnormal float argument", call(NetValue(std::numeric_limits<float>::denorm_min())), true},
        {"minus zero float argument", call(NetValue(-0.0f)), true},
        {"NaN in a streamed position", stream(NetValue(NetVec3{0, nan, 0})), false},
        {"infinity in a streamed rotation", stream(NetValue(NetQuat{0, 0, inf, 1})), false},
        {"finite streamed position", stream(NetValue(NetVec3{1e30f, -1e30f, 0})), true},
        {"NaN in a spawn position", spawnAt({nan, 0, 0}, {0, 0, 0, 1}), false},
        {"infinity in a spawn rotation", spawnAt({0, 0, 0}, {0, 0, 0, -inf}), false},
        {"NaN in a room property", encodeClient(SetRoomProperties{1, {{"RefTime", NetValue(nan)}}, {}}), false},
        {"infinite ping time", encodeClient(Ping{std::numeric_limits<double>::infinity()}), false},
        {"NaN ping time", encodeClient(Ping{std::numeric_limits<double>::quiet_NaN()}), false},
        {"finite ping time", encodeClient(Ping{1e300}), true},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeClientMessage(c.bytes, {}).has_value(), c.accepted) << c.what;

    // The service's own messages are read by the same rules.
    ProtocolLimits loose = ProtocolLimits::forServerMessages();
    EXPECT_FALSE(decodeServerMessage(encodeServer(Pong{1.0, std::numeric_limits<double>::quiet_NaN()}), loose));
    EXPECT_FALSE(decodeServerMessage(encodeServer(ObjectCreated{1000001, 1, 1, "CatMeal", {0, inf, 0}, {}, 0}), loose));
    // The same message as the one before, with 1 in place of the infinity, so the position alone
    // decides.
    EXPECT_TRUE(decodeServerMessage(encodeServer(ObjectCreated{1000001, 1, 1, "CatMeal", {0, 1, 0}, {}, 0}), loose));
}

TEST(Codec, DuplicateKeysAndOverlongVarintsAreRejected) {
    // A table of two entries that name the same key.
    Bytes b = {static_cast<std::uint8_t>(1 + 7), 1, 0, 0, 0, 2, 1, 'k', 1, 1, 0, 0, 0, 1, 'k', 1, 2, 0, 0, 0, 0};
    // The bytes are the type, a 4-byte request number, the count 2, two entries of 7 bytes (key
    // length, key, tag, 4-byte integer) and a zero count for the second table. The keys stand at
    // offsets 7 and 14, so the edit below renames the second one.
    EXPECT_FALSE(decodeClientMessage(b, {}));
    b[14] = 'j';  // the same bytes with distinct keys decode
    EXPECT_TRUE(decodeClientMessage(b, {}));
    // A varint carries seven bits a byte, so a 32-bit length needs five bytes at most. Here the
    // fifth still has its continuation bit set and a sixth follows.
    Bytes name = {static_cast<std::uint8_t>(1 + 4), 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
    EXPECT_FALSE(decodeClientMessage(name, {}));
}

TEST(Codec, PacketsSplitIntoFramedMessages) {
    Bytes packet;
    appendFramedMessage(packet, ClientMessage{Ping{1}});
    appendFramedMessage(packet, ClientMessage{JoinRoom{"abc"}});
    PacketSplitter split(packet, 4096);
    ByteSpan m;
    ASSERT_TRUE(split.next(m));
    EXPECT_TRUE(std::holds_alternative<Ping>(*decodeClientMessage(m, {})));
    ASSERT_TRUE(split.next(m));
    EXPECT_TRUE(std::holds_alternative<JoinRoom>(*decodeClientMessage(m, {})));
    // False from next() means either the end of the packet or a broken frame. Only malformed()
    // tells the two apart, so a reader has to ask it after the loop.
    EXPECT_FALSE(split.next(m));
    EXPECT_FALSE(split.malformed());

    // Losing the last byte leaves the first frame whole and the second shorter than its announced
    // length. The first message is still delivered before the fault shows.
    Bytes cut(packet.begin(), packet.end() - 1);
    PacketSplitter bad(cut, 4096);
    ASSERT_TRUE(bad.next(m));
    EXPECT_FALSE(bad.next(m));
    EXPECT_TRUE(bad.malformed());

    // The Ping is 9 bytes, a type byte and a double, so a limit of 4 refuses it although all its
    // bytes are present.
    PacketSplitter tooBig(packet, 4);
    EXPECT_FALSE(tooBig.next(m));
    EXPECT_TRUE(tooBig.malformed());
}

TEST(Codec, StreamBatchPiecesMatchTheWholeMessage) {
    StreamBatch batch{{{1000001, {NetValue(NetVec3{1, 2, 3}), NetValue("x")}}, {1000002, {NetValue(4)}}}};
    Bytes updates;
    for (const auto& u : batch.updates) encodeStreamUpdate(u, updates);
    Bytes pieced;
    // The updates are already encoded back to back, so the count has to be passed in and must
    // match the number appended, here 2. The result must equal the framed server message byte for
    // byte, since receivers decode both the same way.
    appendFramedStreamBatch(pieced, 2, updates);
    Bytes whole;
    appendFramedMessage(whole, ServerMessage{batch});
    EXPECT_EQ(pieced, whole);
}

// Mutated valid messages must decode or be refused, never crash; the real
// fuzzing runs under libFuzzer (make fuzz).
TEST(Codec, MutatedMessagesNeverCrash) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated. Adding or
    // reordering rng() calls or samples changes every later message.
    std::mt19937 rng(7);
    auto client = sampleClientMessages();
    auto server = sampleServerMessages();
    ProtocolLimits tight, loose = ProtocolLimits::forServerMessages();
    int decoded = 0;
    for (int i = 0; i < 20000; ++i) {
        Bytes b;
        if (i % 2)
            encodeMessage(client[rng() % client.size()], b);
        else
            encodeMessage(server[rng() % server.size()], b);
        int edits = 1 + rng() % 4;
        // The empty check also guards the modulo, which would otherwise divide by zero. An edit
        // may write the value that was already there.
        for (int e = 0; e < edits && !b.empty(); ++e) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        // About one message in three is resized. The + 1 lets the full length be drawn too, so 12
        // bytes become 0 to 12, and it keeps the divisor above zero.
        if (rng() % 3 == 0) b.resize(rng() % (b.size() + 1));
        // Both decoders get every message whichever set it came from, so each also meets the other
        // direction's type bytes.
        decoded += decodeClientMessage(b, tight).has_value();
        decoded += decodeServerMessage(b, loose).has_value();
    }
    // If nothing decoded, the loop would have exercised refusals only.
    EXPECT_GT(decoded, 0);
}

}  // namespace
}  // namespace st
