#pragma once
// The room service over UDP: several sockets (ENet hosts) share the port.
// By default the thread that calls run() serves them all and runs the core;
// with several I/O threads each socket has a thread of its own and hands its
// traffic to the core. Reliable ordered on channel 0 (operations, calls,
// properties), unreliable sequenced on channel 1 (streams, pings).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "roomservice/enet/enet_io_shard.h"
#include "roomservice/enet/port_claim.h"
#include "roomservice/server/room_server.h"

namespace st {

struct HostSettings {
    std::string bindAddress = "127.0.0.1";
    std::uint16_t port = 7430;  // 0: any free port
    std::size_t maxClients = 4095;  // per shard: ENet allows 4,095 peers a host
    // One: the core reads and sends itself, the cheapest per message. More
    // spread the traffic over threads, at the price of handing it over.
    int ioThreads = 1;
    // With one I/O thread, the sockets (ENet hosts) sharing the port: ENet's
    // work on each round grows with the peers of the socket it serves. Four
    // took about 8 % off the CPU per message at 1,000 rooms of four (none
    // to see at 100), and hold 16,380 clients.
    int sockets = 4;
    // The default 256 KiB is about 10 ms of traffic at full load.
    int socketBufferBytes = 8 << 20;
    // A quiet service sleeps until something comes or falls due. These keep
    // the core's rounds and an I/O thread's rounds at least this far apart,
    // to gather more traffic into each; measured here, waiting costs more
    // than it gathers at four players a room.
    double tickMs = 0;
    double ioIntervalMs = 0;
    // A client heard from for this long is gone. Shorter silences and lossy
    // links drop nobody.
    std::uint32_t silenceTimeoutMs = 15000;
    double statsIntervalMs = 10000;
    // For tests: what the service's sockets receive goes through these.
    std::shared_ptr<LinkFaults> incomingFaults;
};

class RoomServerHost : public ServerOutput {
public:
    using LogLine = std::function<void(const std::string&)>;

    // With a directory (which must outlive the host) the service is one of
    // several processes sharing their rooms.
    RoomServerHost(HostSettings host, ServerSettings service, LogLine log = {}, RoomDirectory* directory = nullptr);
    ~RoomServerHost() override;
    RoomServerHost(const RoomServerHost&) = delete;
    RoomServerHost& operator=(const RoomServerHost&) = delete;

    // Binds the sockets; false with a reason when it cannot.
    bool start(std::string& error);
    // Serves until `stop` turns true (seen within a tenth of a second), then
    // closes every connection.
    void run(const std::atomic<bool>& stop);

    std::uint16_t port() const { return port_; }
    // From any thread: the core looks at what waits for it at once.
    void wake() { wake_.notify(); }
    RoomServer& server() { return server_; }
    static double nowMs();
    // The stats line: clients, rooms, messages in and out, dropped.
    std::string statsLine() const;

    // --- ServerOutput (core thread) ---
    void send(ClientId client, ByteSpan packet, Delivery delivery) override;
    void disconnect(ClientId client) override;

private:
    void round(double now);
    void say(const std::string& line) {
        if (log_) log_(line);
    }

    HostSettings settings_;
    RoomServer server_;
    LogLine log_;
    PortClaim claim_;
    std::vector<std::unique_ptr<EnetIoShard>> shards_;
    void runAlone(const std::atomic<bool>& stop);
    void runThreaded(const std::atomic<bool>& stop);
    void gatherUntil(double ms);
    void afterRound(double started);

    std::vector<std::vector<ShardOutput>> pending_;  // per shard, until the round ends
    std::vector<char> gave_;  // per shard: output in the last round
    std::vector<ShardEvent> events_;
    Wakeup wake_;
    std::atomic<bool> shardsStop_{false};
    std::uint16_t port_ = 0;
    double nextStatsMs_ = 0;
    struct LoopTimes {
        double busy = 0;
        std::uint64_t rounds = 0;
    };
    LoopTimes times_;
};

}  // namespace st
