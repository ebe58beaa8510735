#pragma once
#include <cstdint>

namespace st {

struct ServerStats {
    std::uint64_t connections = 0;
    std::uint64_t packetsIn = 0;
    std::uint64_t packetsOut = 0;
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    std::uint64_t messagesIn = 0;
    std::uint64_t messagesOut = 0;
    // Dropped messages, by reason.
    std::uint64_t malformed = 0;  // undecodable, or not valid where it came
    std::uint64_t overLimit = 0;  // too many, too large, room full of objects...
    std::uint64_t refused = 0;    // not allowed to this client
    std::uint64_t offendersDisconnected = 0;

    std::uint64_t dropped() const { return malformed + overLimit + refused; }
};

}  // namespace st
