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
    // Each game version a client names opens a lobby, freed when its last
    // client and room are gone; past these a new version is refused.
    int maxLobbies = 32;
    int maxLobbiesPerAddress = 4;
    int maxObjectsPerRoom = 1000;
    int maxBufferedCallsPerRoom = 2000;
    // One player's share of the room's buffered calls.
    int maxBufferedCallsPerPlayer = 500;
    // Encoded bytes of one property table (a room's, a player's), and of the
    // properties a room shows in the lobby. With 64 players of full tables a
    // join stays well under the megabyte a client accepts in one message.
    std::size_t maxTableBytes = 8192;
    std::size_t maxListedBytes = 1024;
    // A connection that has not said hello by then is closed.
    double helloTimeoutMs = 5000;
    // Connections one address may hold at once (0: any number). Carrier NAT
    // puts many players behind one address, so this is not small.
    int maxSessionsPerAddress = 64;
    // An address whose client was cut off for misbehaving waits this long.
    double offenderBanMs = 30000;
    // Messages a client may send: a sustained rate and a burst above it.
    double messagesPerSecond = 300;
    double messageBurst = 600;
    // Each malformed or over-limit message adds one offence, and one is
    // forgiven per second; past the limit the client is disconnected.
    double offenceLimit = 20;
    double offencesForgivenPerSecond = 1;
    // Refused actions weigh less: the game itself sends some (a player
    // eating food that another player created).
    double refusedOffence = 0.5;
    // A buffered call past the sender's share; an honest player wrecking
    // the town at full speed stays under the forgiveness.
    double overShareOffence = 0.25;
    // Unreliable datagrams stay under the transport's MTU so they never
    // turn into reliable fragments.
    std::size_t maxDatagramBytes = 1200;
    std::size_t maxReliablePacketBytes = 32768;
    double roomListIntervalMs = 100;
    // Room list changes go to every browsing client: while many rooms change
    // in front of many browsers, pushes space out to stay within this.
    double roomListBytesPerSecond = 2e6;
    double lobbyStatsIntervalMs = 1000;
    // A room list message holds at most this many rooms and bytes.
    std::size_t roomListChunk = 200;
    std::size_t maxRoomListMessageBytes = 65536;
    // Over several processes: how long a seat reserved here for a player
    // sent from another process stays held, and how long an operation waits
    // for the shared directory before it fails.
    double seatReservationMs = 10000;
    double directoryAnswerMs = 3000;
};

}  // namespace st
