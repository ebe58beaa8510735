#pragma once
// The service's limits and timings. Every number here is a setting.
#include <cstddef>

#include "roomservice/protocol/limits.h"

namespace st {

struct ServerSettings {
    ProtocolLimits limits;
    int maxPlayersPerRoom = 64;
    int maxPlayerTtlMs = 300000;
    int maxRoomsPerLobby = 10000;
    // Each game version a client names opens a lobby; past this a new version is refused.
    int maxLobbies = 32;
    int maxObjectsPerRoom = 1000;
    int maxBufferedCallsPerRoom = 2000;
    // Messages a client may send: a sustained rate and a burst above it.
    double messagesPerSecond = 300;
    double messageBurst = 600;
    // Each malformed or over-limit message adds one offence, and one is
    // forgiven per second; past the limit the client is disconnected.
    double offenceLimit = 20;
    double offencesForgivenPerSecond = 1;
    // Unreliable datagrams stay under the transport's MTU so they never
    // turn into reliable fragments.
    std::size_t maxDatagramBytes = 1200;
    std::size_t maxReliablePacketBytes = 32768;
    double roomListIntervalMs = 100;
    // Room list changes go to every browsing client: while many rooms change
    // in front of many browsers, pushes space out to stay within this.
    double roomListBytesPerSecond = 2e6;
    double lobbyStatsIntervalMs = 1000;
    std::size_t roomListChunk = 200;
};

}  // namespace st
