#pragma once
// One ENet host on its own thread, sharing the service's UDP port with the
// other shards (the kernel keeps each client on one socket). It carries
// datagrams between its peers and the service core, answers clock pings at
// once (so the time they carry is fresh), and sends what the core hands it.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "roomservice/protocol/delivery.h"
#include "roomservice/protocol/wire.h"
#include "roomservice/server/server_output.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace st {

struct ShardEvent {
    enum class Type { Connected, Packet, Disconnected };
    Type type = Type::Packet;
    ClientId client = 0;
    double timeMs = 0;
    Bytes data;
    std::string address;  // on connection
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
    double intervalMs = 0.5;
    std::uint32_t timeoutMinMs = 5000;
    std::uint32_t timeoutMaxMs = 15000;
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
    void start(std::atomic<bool>& stopFlag, double (*clockMs)());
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
    bool answerPing(ENetPeer* peer, ByteSpan packet);

    int index_, count_;
    ShardSettings settings_;
    ENetHost* host_ = nullptr;
    std::thread thread_;
    std::atomic<bool>* stop_ = nullptr;
    double (*clock_)() = nullptr;
    ClientId nextLocal_ = 0;
    std::unordered_map<ClientId, ENetPeer*> peers_;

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
