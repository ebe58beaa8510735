#pragma once
// One ENet host, on a thread of its own or served by the core's, sharing the
// service's UDP port with the other shards (the kernel keeps each client on
// one socket). It carries
// datagrams between its peers and the service core, answers clock pings at
// once (so the time they carry is fresh), and sends what the core hands it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "roomservice/server/wakeup.h"
#include "roomservice/protocol/enet_link.h"
#include "roomservice/protocol/delivery.h"
#include "roomservice/protocol/wire.h"
#include "roomservice/server/rate_guard.h"
#include "roomservice/server/server_output.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace st {

struct ShardEvent {
    // Ping: a clock ping this thread answered (or, past the client's ping
    // budget, dropped); the core still counts it.
    enum class Type { Connected, Packet, Ping, Disconnected };
    Type type = Type::Packet;
    ClientId client = 0;
    double timeMs = 0;
    Bytes data;
    std::string address;  // on connection: "IP:port"
    bool silent = false;  // on disconnection: nothing heard for the silence timeout
};

struct ShardOutput {
    ClientId client = 0;
    Bytes data;
    Delivery delivery = Delivery::Reliable;
    bool disconnect = false;  // close after what was sent
};

struct ShardSettings {
    std::size_t maxPeers = 4095;
    int socketBufferBytes = 8 << 20;
    // Rounds at least this far apart, so each one reads and sends more
    // datagrams; a quiet shard sleeps until a datagram comes.
    double intervalMs = 0;
    // A peer heard from for this long is gone.
    std::uint32_t silenceTimeoutMs = 15000;
    // Clock pings answered per peer: a sustained rate and a burst.
    double pingsPerSecond = 20;
    double pingBurst = 20;
    // For tests: what this socket receives goes through these.
    std::shared_ptr<LinkFaults> incomingFaults;
};

class EnetIoShard {
public:
    // Shard `index` of `count`: its client ids are index + count * n.
    EnetIoShard(int index, int count, ShardSettings settings);
    ~EnetIoShard();
    EnetIoShard(const EnetIoShard&) = delete;
    EnetIoShard& operator=(const EnetIoShard&) = delete;

    // Binds to the address, sharing the port when `sharePort`.
    bool bind(const std::string& address, std::uint16_t port, bool sharePort, std::string& error);
    std::uint16_t boundPort() const;
    // `core` hears whenever events wait to be taken.
    void start(std::atomic<bool>& stopFlag, double (*clockMs)(), Wakeup& core);
    // Without a thread of its own: the caller waits on socket() for at most
    // waitMs(), then calls receive(), hands the core its events, gives the
    // core's output and calls send().
    void attach(double (*clockMs)());
    int socket() const;
    double waitMs(double now) const { return idleWaitMs(now); }
    void receive();
    void send();
    // Tells the peers the service goes, lets the goodbyes out, ends the thread.
    void stop(std::uint32_t graceMs);

    // --- for the core thread ---
    void takeEvents(std::vector<ShardEvent>& out);
    void give(std::vector<ShardOutput>& items);

    static int shardOf(ClientId id, int count) { return static_cast<int>(id % static_cast<ClientId>(count)); }

private:
    void run();
    void service();
    void handle(int first, void* event);
    void deliverOutput();
    // True when the packet was a clock ping (answered if the peer's budget allows).
    bool takePing(ClientId id, ByteSpan packet);
    // Closes the peers gone silent and keeps the others' resends prompt.
    void keepLinks();
    void destroyHost();
    // How long the thread may sleep when nothing comes.
    double idleWaitMs(double now) const;
    // ENet walks every peer slot of its host on each service and flush: the
    // slots it walks are kept to those in use, with room to grow.
    void fitPeerWindow();

    struct Peer {
        ENetPeer* peer = nullptr;
        std::uint32_t lastPacket = 0;  // ENet time
        RateGuard pings;
    };

    int index_, count_;
    ShardSettings settings_;
    ENetHost* host_ = nullptr;
    std::thread thread_;
    std::atomic<bool>* stop_ = nullptr;
    double (*clock_)() = nullptr;
    Wakeup wake_;
    Wakeup* core_ = nullptr;  // with a thread of its own
    std::size_t capacity_ = 0;  // peer slots ENet allocated
    ClientId nextLocal_ = 0;
    std::unordered_map<ClientId, Peer> peers_;
    double nextUpkeepMs_ = 0;

    std::mutex inMutex_;
    std::vector<ShardEvent> inbound_;
    std::vector<ShardEvent> pendingIn_;  // shard thread only
    std::mutex outMutex_;
    std::vector<ShardOutput> outbound_;
    std::vector<ShardOutput> sending_;  // shard thread only
};

// The address of an ENet peer as text ("127.0.0.1:5555").
std::string peerAddress(const ENetPeer* peer);

}  // namespace st
