// The room service's own cost, without a network: the codec, and the core
// relaying stream updates in a thousand rooms of four.
#include <benchmark/benchmark.h>

#include <random>

#include "roomservice/protocol/codec.h"
#include "roomservice/server/room_server.h"

namespace {

// One view with six values, used by both benchmarks; `seq` becomes the x of the first vector.
st::StreamBatch playerStream(std::int32_t view, float seq) {
    using st::NetValue;
    return st::StreamBatch{{{view,
                             {NetValue(st::NetVec3{seq, 1, 2}), NetValue(st::NetQuat{0, 0.38f, 0, 0.92f}),
                              NetValue("SPIDER 1234"), NetValue(st::NetVec3{1, 2, 3}), NetValue(st::NetQuat{0, 0, 0, 1}),
                              NetValue("TEAM A")}}}};
}

void BM_CodecPlayerStream(benchmark::State& state) {
    st::ProtocolLimits limits;
    st::Bytes bytes;
    for (auto _ : state) {
        // Emptied each round, so the size reported after the loop is that of a single message.
        bytes.clear();
        st::encodeMessage(st::ClientMessage{playerStream(1000001, 7)}, bytes);
        auto back = st::decodeClientMessage(bytes, limits);
        benchmark::DoNotOptimize(back);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_CodecPlayerStream);

// Stands where the network would be: what the server sends is counted and dropped, so no socket
// cost enters the timing.
class NullOutput : public st::ServerOutput {
public:
    void send(st::ClientId, st::ByteSpan p, st::Delivery) override { bytes += p.size(); }
    void disconnect(st::ClientId) override {}
    std::size_t bytes = 0;
};

// One stream update in, three relayed out; a tick every 80 updates (2 ms of
// the full load).
void BM_CoreRelay(benchmark::State& state) {
    NullOutput out;
    st::RoomServer server(st::ServerSettings{}, out);
    const int rooms = 1000, players = 4;
    double now = 0;
    std::vector<st::Bytes> packets;
    for (int r = 0; r < rooms; ++r)
        for (int p = 0; p < players; ++p) {
            // Ids run from 1 without gaps: room 2, player 1 gets 2 * 4 + 1 + 1 = 10, and its
            // packet lands at index 9. The timed loop relies on this when it turns an index into
            // an id with `who + 1`.
            st::ClientId id = static_cast<st::ClientId>(r * players + p + 1);
            server.clientConnected(id, now);
            st::Bytes b;
            st::appendFramedMessage(b, st::ClientMessage{st::Hello{st::kProtocolVersion, "0.9", "bot"}});
            std::string room = "room " + std::to_string(r);
            // Player 0 creates the room, so it is there when the other three join it by name.
            if (p == 0)
                st::appendFramedMessage(b, st::ClientMessage{st::CreateRoom{room, st::RoomOptions{4, 0, {}, {}}}});
            else
                st::appendFramedMessage(b, st::ClientMessage{st::JoinRoom{room}});
            // Gives each player of a room a view in a separate block of ids; the numbers repeat
            // from room to room.
            std::int32_t view = (p + 1) * st::kViewIdsPerActor + 1;
            st::appendFramedMessage(b, st::ClientMessage{st::Instantiate{view, 1, "Spider1", {}, {}, 0}});
            server.packetReceived(id, b, now);
            // Encoded ahead of time, so the timed loop pays for receiving and relaying but not for
            // building the update.
            st::Bytes s;
            st::appendFramedMessage(s, st::ClientMessage{playerStream(view, 1)});
            packets.push_back(std::move(s));
        }
    server.tick(now);
    // A fixed seed gives the same order of senders in every run.
    std::mt19937 rng(1);
    std::size_t n = 0;
    for (auto _ : state) {
        std::size_t who = rng() % packets.size();
        server.packetReceived(static_cast<st::ClientId>(who + 1), packets[who], now);
        // 4,000 players at 10 updates a second make 40,000 a second, so 80 updates stand for 2 ms.
        // The clock is simulated and moves only here.
        if (++n % 80 == 0) {
            now += 2;
            server.tick(now);
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["relayed_per_update"] = static_cast<double>(server.stats().messagesOut) / static_cast<double>(n);
}
BENCHMARK(BM_CoreRelay);

}  // namespace

BENCHMARK_MAIN();
