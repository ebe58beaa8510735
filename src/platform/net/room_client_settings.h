#pragma once
// The stored settings a room client connects with.
#include <cstdint>
#include <string>

namespace st {

constexpr std::uint16_t kDefaultRoomPort = 7430;

struct RoomClientSettings {
    // Empty: the room service runs inside this process (on the port below,
    // or shared with another game process that already runs it).
    std::string serverAddress;
    std::uint16_t port = kDefaultRoomPort;
    double connectTimeoutMs = 5000;
    // A connection that stays silent this long is lost.
    double timeoutMs = 10000;
    // A connection lost while in a room (not closed by this client) is
    // restored and the room rejoined, trying again this often, for as long
    // as the room keeps the player (its time-to-live).
    bool rejoin = true;
    double rejoinRetryMs = 500;
    double streamsPerSecond = 10;
    double pingIntervalMs = 1000;
    // Right after connecting a few quick pings give the clock a start.
    int firstPings = 5;
    double firstPingIntervalMs = 50;
};

}  // namespace st
