#pragma once
// The room service over UDP: an ENet host that feeds the service core with
// connections and packets and carries what it sends. Reliable ordered on
// channel 0 (operations, calls, properties), unreliable sequenced on channel
// 1 (streams, clock pings).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "roomservice/server/room_server.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace st {

// What a disconnect tells the other side, in ENet's disconnect data.
enum class EnetCloseReason : std::uint32_t { None = 0, ServerStopping = 1, Kicked = 2 };

struct HostSettings {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 7430;  // 0: any free port
    std::size_t maxClients = 4095;
    // The default 256 KiB is about 10 ms of traffic at full load.
    int socketBufferBytes = 8 << 20;
    double tickMs = 2;
    // A peer silent this long is gone (ENet's own timeout bounds).
    std::uint32_t timeoutMinMs = 5000;
    std::uint32_t timeoutMaxMs = 15000;
    double statsIntervalMs = 10000;
};

class RoomServerHost : public ServerOutput {
public:
    using LogLine = std::function<void(const std::string&)>;

    RoomServerHost(HostSettings host, ServerSettings service, LogLine log = {});
    ~RoomServerHost() override;
    RoomServerHost(const RoomServerHost&) = delete;
    RoomServerHost& operator=(const RoomServerHost&) = delete;

    // Binds the socket; false with a reason when it cannot.
    bool start(std::string& error);
    // Serves until `stop` turns true, then closes every connection.
    void run(const std::atomic<bool>& stop);
    // One round: waits up to `waitMs` for traffic, handles it, ticks.
    void serviceOnce(std::uint32_t waitMs);
    // Tells every client the service is going and lets the goodbyes out.
    void shutdown(std::uint32_t graceMs = 300);

    std::uint16_t port() const;
    RoomServer& server() { return server_; }
    std::size_t connectedPeers() const { return peers_.size(); }
    double nowMs() const;
    // The stats line: clients, rooms, messages in and out, dropped.
    std::string statsLine() const;

    // --- ServerOutput ---
    void send(ClientId client, ByteSpan packet, Delivery delivery) override;
    void disconnect(ClientId client) override;

private:
    void handleEvents(int first, void* event);
    void say(const std::string& line) {
        if (log_) log_(line);
    }

    HostSettings settings_;
    RoomServer server_;
    LogLine log_;
    ENetHost* host_ = nullptr;
    std::unordered_map<ClientId, ENetPeer*> peers_;
    ClientId nextId_ = 1;
    std::chrono::steady_clock::time_point start_;
    double nextTickMs_ = 0;
    double nextStatsMs_ = 0;
    std::uint64_t ignoredPackets_ = 0;
    // Where the serving thread's time went since the last stats line.
    struct LoopTimes {
        double enet = 0, handling = 0, tick = 0, flush = 0;
        std::uint64_t rounds = 0, ticks = 0;
    };
    LoopTimes times_;
};

// The address of an ENet peer as text ("127.0.0.1:5555").
std::string peerAddress(const ENetPeer* peer);
// ENet wants one initialisation per process; this does it once.
bool ensureEnetInitialized();

}  // namespace st
