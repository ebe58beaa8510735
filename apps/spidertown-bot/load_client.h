#pragma once
// A load of room-service clients in one process: rooms of bot players that
// create a creature each, send the six-value player stream at a rate and a
// numbered remote call now and then, and time how long the service takes to
// relay both to the other players of the room. A bot whose connection fails
// tries again; one whose session drops comes back into its room as the game
// client does.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace st {

struct LoadOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7430;
    // Several services sharing their rooms (on `host`): room n lives on
    // ports[n % size], all its players connect there. Empty: `port` alone.
    std::vector<std::uint16_t> ports;
    int rooms = 10;
    int playersPerRoom = 4;
    double rate = 10;  // stream updates a second per player
    double seconds = 10;
    double warmupSeconds = 2;
    double callIntervalSeconds = 5;  // a remote call per player this often
    int threads = 8;
    // The load in several processes: one process of many client threads
    // becomes the bottleneck well before the service does.
    int processes = 1;
    int firstRoom = 0;  // rooms are numbered from here
    std::string gameVersion = "0.9";
    // Only connect and say hello, then stay idle (for memory per idle client).
    bool idle = false;
    // Speak the bare relay's protocol (bench/net_bare_relay) instead of the service's.
    bool bare = false;
    // Every client gets into its room within this, trying again as it needs.
    double connectTimeoutSeconds = 20;
    // A connection that hears nothing for this long is lost.
    double timeoutMs = 15000;
    // How long a dropped player keeps its place in the rooms the bots create.
    int playerTtlMs = 5000;
    // Seconds after the measured window in which late deliveries still count.
    double drainSeconds = 2;
    // One player of each room on sockets of its own, bound to ports from
    // badPortBase on, so a network can treat it worse than the others
    // (-1: none). The report then also counts the others' streams apart.
    int badSeat = -1;
    std::uint16_t badPortBase = 0;
    // Told "ready" once every client is in place (or the connect time is
    // over), then "measuring" and "measured" around the measured window.
    std::function<void(const std::string& phase)> onPhase;
    // While clients connect, now and then: how many are in their rooms.
    std::function<void(int ready, int clients)> onProgress;
};

// What a load counts; the counts of several workers or processes add up.
struct LoadCounts {
    std::uint64_t streamsSent = 0;      // in the measured window
    std::uint64_t streamsReceived = 0;  // of those
    std::uint64_t streamsExpected = 0;
    // Streams between players who are not the bad one (with a bad seat).
    std::uint64_t cleanReceived = 0, cleanExpected = 0;
    std::uint64_t callsSent = 0;        // in the measured window
    std::uint64_t callsReceived = 0;    // of those
    std::uint64_t callsExpected = 0;
    std::uint64_t callsOutOfOrder = 0;  // arrived after a later one of the same sender
    std::uint64_t callsDuplicated = 0;  // arrived again
    std::uint64_t sessionsDropped = 0;  // connections lost after the client was in its room
    std::uint64_t rejoined = 0;         // of those, back in their room
    std::uint64_t rejoinsFailed = 0;
    std::uint64_t errors = 0;
    LoadCounts& operator+=(const LoadCounts& o);
};

struct LoadReport : LoadCounts {
    int clients = 0;
    int ready = 0;
    int reached = 0;  // clients the service welcomed at least once
    double seconds = 0;
    double latencyP50Ms = 0, latencyP99Ms = 0, latencyMaxMs = 0;
    double callP50Ms = 0, callP99Ms = 0, callMaxMs = 0;
    double cleanP50Ms = 0, cleanP99Ms = 0, cleanMaxMs = 0;
    // 10 µs each, for merging reports.
    std::vector<std::uint64_t> latencyBuckets, callBuckets, cleanBuckets;
    double inPerSecond() const { return seconds > 0 ? (streamsSent + callsSent) / seconds : 0; }
    double outPerSecond() const { return seconds > 0 ? (streamsReceived + callsReceived) / seconds : 0; }
    std::uint64_t dropped() const { return streamsExpected > streamsReceived ? streamsExpected - streamsReceived : 0; }
    std::uint64_t callsLost() const { return callsExpected > callsReceived ? callsExpected - callsReceived : 0; }
    bool unreachable() const { return clients > 0 && reached == 0; }
    std::string json(const LoadOptions& options) const;
};

// Runs the load to its end.
LoadReport runLoad(const LoadOptions& options);

}  // namespace st
