// libFuzzer target: arbitrary bytes as messages and as packets sent to the
// room service. Decoding must never crash, what decodes must survive another
// encode and decode unchanged, and the service must survive any packet.
#include <cstdlib>

#include "roomservice/protocol/codec.h"
#include "roomservice/server/room_server.h"

namespace {

class DiscardOutput : public st::ServerOutput {
public:
    void send(st::ClientId, st::ByteSpan, st::Delivery) override {}
    void disconnect(st::ClientId) override {}
};

// Tables come back in key order, so the check compares a second encoding
// with the first rather than with the input.
template <class Decode>
void checkRoundTrip(st::ByteSpan bytes, Decode decode) {
    auto message = decode(bytes);
    if (!message) return;
    st::Bytes first;
    st::encodeMessage(*message, first);
    auto again = decode(first);
    if (!again) std::abort();
    st::Bytes second;
    st::encodeMessage(*again, second);
    if (first != second) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    st::ByteSpan input(data, size);
    st::ProtocolLimits limits;
    st::ProtocolLimits loose = st::ProtocolLimits::forServerMessages();

    checkRoundTrip(input, [&](st::ByteSpan b) { return st::decodeClientMessage(b, limits); });
    checkRoundTrip(input, [&](st::ByteSpan b) { return st::decodeServerMessage(b, loose); });

    st::PacketSplitter split(input, loose.maxMessageBytes);
    st::ByteSpan message;
    while (split.next(message)) {
        checkRoundTrip(message, [&](st::ByteSpan b) { return st::decodeClientMessage(b, limits); });
        checkRoundTrip(message, [&](st::ByteSpan b) { return st::decodeServerMessage(b, loose); });
    }

    // Two clients feed the service: the input is cut into packets at zero bytes
    // and they take turns, with the clock moving on.
    DiscardOutput out;
    st::RoomServer server(st::ServerSettings{}, out);
    server.clientConnected(1, 0);
    server.clientConnected(2, 0);
    std::size_t start = 0;
    double now = 0;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != 0) continue;
        server.packetReceived(1 + (start % 2), input.subspan(start, i - start), now);
        now += 7;
        server.tick(now);
        start = i + 1;
    }
    server.tick(now + 1e6);
    return 0;
}
