/*
 * Checks how an Outbox gathers messages for one receiver and hands them out as packets: stream
 * updates are packed into unreliable datagrams under a size limit, and reliable messages go out
 * ahead of them. Two tests drive an Outbox directly and record what it sends; the third runs a
 * whole server through the harness and counts what each client receives in one tick.
 */
#include "server_harness.h"

namespace st::test {
namespace {

class CountingOutput : public ServerOutput {
public:
    // Copies the bytes because a ByteSpan owns nothing and the tests read the packets after the
    // call has returned.
    void send(ClientId, ByteSpan packet, Delivery d) override { packets.push_back({Bytes(packet.begin(), packet.end()), d}); }
    void disconnect(ClientId) override {}
    std::vector<std::pair<Bytes, Delivery>> packets;
};

TEST(Outbox, StreamUpdatesFillDatagramsUnderTheMtuInOrder) {
    CountingOutput out;
    ServerStats stats;
    Outbox box(1, 1200, 32768);
    Bytes update;
    // Each update encodes to about 80 bytes: 4 for the view id, 1 for the count, 13 for the vector
    // and 62 for the string. With the batch header 14 fit into 1200, so 100 updates need about 8
    // datagrams, between the bounds checked below.
    for (int i = 0; i < 100; ++i) {
        update.clear();
        encodeStreamUpdate(StreamUpdate{1000000 + i, {NetValue(NetVec3{1, 2, 3}), NetValue(std::string(60, 'n'))}}, update);
        box.stream(update, out, stats);
    }
    box.flush(out, stats);
    int next = 0;
    ASSERT_GT(out.packets.size(), 5u);
    for (const auto& [bytes, delivery] : out.packets) {
        EXPECT_EQ(delivery, Delivery::Unreliable);
        EXPECT_LE(bytes.size(), 1200u);
        PacketSplitter split(bytes, 4096);
        ByteSpan m;
        ASSERT_TRUE(split.next(m));
        auto batch = std::get<StreamBatch>(*decodeServerMessage(m, ProtocolLimits::forServerMessages()));
        for (const auto& u : batch.updates) EXPECT_EQ(u.viewId, 1000000 + next++);
        EXPECT_FALSE(split.next(m)) << "one batch a datagram";
    }
    EXPECT_EQ(next, 100);
    EXPECT_LT(out.packets.size(), 10u) << "as few datagrams as fit";
}

TEST(Outbox, OneTickOfSeveralSendersIsOneDatagramForEachReceiver) {
    ServerHarness h;
    for (ClientId id = 1; id <= 4; ++id) {
        std::string name = std::to_string(id);
        h.connect(id, name);
        h.sendMessages(id, {id == 1 ? ClientMessage{CreateRoom{"CITY", RoomOptions{4, 0, {}, {}}}}
                                    : ClientMessage{JoinRoom{"CITY"}}});
        h.sendMessages(id, {Instantiate{static_cast<std::int32_t>(id) * kViewIdsPerActor + 1, 1, "Spider1", {}, {}, 0}});
    }
    h.inbox.clear();
    for (ClientId id = 1; id <= 4; ++id) {
        StreamBatch b{{{static_cast<std::int32_t>(id) * kViewIdsPerActor + 1, {NetValue(NetVec3{1, 1, 1})}}}};
        Bytes packet;
        appendFramedMessage(packet, ClientMessage{b});
        // Goes to the server directly, with no tick between senders, so all four batches wait for
        // the single tick() below.
        h.server.packetReceived(id, packet, h.now);  // all within one tick
    }
    h.server.tick(h.now);
    for (ClientId id = 1; id <= 4; ++id) {
        ASSERT_EQ(h.inbox[id].size(), 1u) << "receiver " << id;
        auto batches = h.receivedOf<StreamBatch>(id);
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0].updates.size(), 3u) << "everybody else's update";
    }
}

TEST(Outbox, ReliableMessagesGoBeforeStreamsOfTheSameTick) {
    CountingOutput out;
    ServerStats stats;
    Outbox box(1, 1200, 32768);
    Bytes update, message;
    encodeStreamUpdate(StreamUpdate{1000001, {NetValue(1)}}, update);
    encodeMessage(ServerMessage{ObjectCreated{1000001, 1, 1, "Spider1", {}, {}, 0}}, message);
    // The stream update is queued first on purpose: it refers to object 1000001, which the
    // receiver learns of only from the reliable ObjectCreated.
    box.stream(update, out, stats);
    box.reliable(message, out, stats);
    box.flush(out, stats);
    ASSERT_EQ(out.packets.size(), 2u);
    EXPECT_EQ(out.packets[0].second, Delivery::Reliable);
    EXPECT_EQ(out.packets[1].second, Delivery::Unreliable);
    EXPECT_FALSE(box.pending());
}

}  // namespace
}  // namespace st::test
