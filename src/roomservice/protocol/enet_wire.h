#pragma once
// What both ends of a UDP connection to the room service agree on beyond the
// messages themselves: ENet's channels and the reasons a close carries.
#include <cstddef>
#include <cstdint>

namespace st {

// Reliable ordered: operations, calls, properties. Unreliable sequenced:
// streams and clock pings.
constexpr std::uint8_t kReliableChannel = 0;
constexpr std::uint8_t kUnreliableChannel = 1;
constexpr std::size_t kChannels = 3;

// What the service says when it closes a connection, in ENet's disconnect
// data, so a client can tell a kick from a shutdown.
enum class EnetCloseReason : std::uint32_t { None = 0, ServerStopping = 1, Kicked = 2 };

// ENet wants one initialisation per process; this does it once.
bool ensureEnetInitialized();

}  // namespace st
