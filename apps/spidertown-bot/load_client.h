#pragma once
// A load of room-service clients in one process: rooms of bot players that
// create a creature each, send the six-value player stream at a rate and a
// remote call now and then, and time how long the service takes to relay
// their updates to the other players of the room.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace st {

struct LoadOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7430;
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
    double connectTimeoutSeconds = 60;
    // Told "ready" once every client is in place, then "measuring" and
    // "measured" around the measured window (for sampling the service).
    std::function<void(const std::string& phase)> onPhase;
};

struct LoadReport {
    int clients = 0;
    int ready = 0;
    double seconds = 0;
    std::uint64_t streamsSent = 0;      // in the measured window
    std::uint64_t streamsReceived = 0;  // of those
    std::uint64_t streamsExpected = 0;
    std::uint64_t callsSent = 0;
    std::uint64_t callsReceived = 0;
    double latencyP50Ms = 0, latencyP99Ms = 0, latencyMaxMs = 0;
    std::uint64_t errors = 0;
    std::vector<std::uint64_t> latencyBuckets;  // 10 µs each, for merging reports
    double inPerSecond() const { return seconds > 0 ? (streamsSent + callsSent) / seconds : 0; }
    double outPerSecond() const { return seconds > 0 ? (streamsReceived + callsReceived) / seconds : 0; }
    std::uint64_t dropped() const { return streamsExpected > streamsReceived ? streamsExpected - streamsReceived : 0; }
    std::string json(const LoadOptions& options) const;
};

// Runs the load to its end.
LoadReport runLoad(const LoadOptions& options);

}  // namespace st
