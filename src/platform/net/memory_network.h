#pragma once
// An in-process room service reached through memory: deterministic, with a
// virtual clock, so tests can step several clients and the service together.
//
// By default nothing is lost and everything arrives in order after the
// link's fixed latency. Link conditions make unreliable datagrams (state
// streams, clock pings) suffer seeded loss, duplication and jitter; jitter
// lets a later datagram overtake an earlier one. Reliable traffic (operations,
// calls, properties, connects and goodbyes) keeps its guarantees under the
// same conditions: exactly once and in order, only later — a datagram that
// would have been lost comes a resend later and what follows it on that link
// waits behind it, as over ENet.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/random.h"
#include "platform/net/client_transport.h"
#include "roomservice/server/room_server.h"

namespace st {

struct LinkConditions {
    double lossRate = 0;       // 0..1: share of datagrams lost (unreliable ones for good)
    double duplicateRate = 0;  // 0..1: share of unreliable datagrams that arrive twice
    double jitterMs = 0;       // each datagram waits up to this much longer than the latency
    double resendMs = 100;     // how much later a lost reliable datagram arrives
};

// What the conditions did, in both directions together.
struct MemoryNetworkStats {
    std::uint64_t unreliableSent = 0;
    std::uint64_t unreliableLost = 0;
    std::uint64_t unreliableDuplicated = 0;
    std::uint64_t reliableSent = 0;
    std::uint64_t reliableResent = 0;
};

class MemoryNetwork : public ServerOutput {
public:
    // `seed` drives every draw the link conditions make.
    explicit MemoryNetwork(ServerSettings settings = {}, std::uint64_t seed = 1);
    ~MemoryNetwork() override;

    RoomServer& server() { return *server_; }
    const RoomServer& server() const { return *server_; }

    // --- the virtual clock (milliseconds) ---
    double nowMs() const { return now_; }
    std::function<double()> clock() {
        return [this] { return now_; };
    }
    void advance(double ms) { now_ += ms; }

    // One-way delays for transports made from now on.
    void setLatency(double upMs, double downMs) {
        up_ = upMs;
        down_ = downMs;
    }
    // How long both sides take to notice a cut link.
    void setDropDetectionMs(double ms) { dropDetect_ = ms; }

    // Conditions for every link, for what is sent from now on.
    void setConditions(const LinkConditions& conditions) { conditions_ = conditions; }
    // Conditions for one link (named by its transport's address), in place of the common ones.
    void setConditions(const std::string& address, const LinkConditions& conditions);
    const MemoryNetworkStats& stats() const { return stats_; }

    // Reliable datagrams and connection events sent but not yet handled by
    // their receiver (including a cut the service has yet to notice).
    std::size_t reliableInFlight() const;

    std::unique_ptr<ClientTransport> makeTransport();

    // Delivers what is due, then lets the service tick.
    void pump();

    // A link breaks without a goodbye; links are named by their transport's address.
    void cut(const std::string& address);
    // The service goes away: every client loses its connection.
    void stopServer();
    bool serverRunning() const { return running_; }

    // --- ServerOutput ---
    void send(ClientId client, ByteSpan packet, Delivery delivery) override;
    void disconnect(ClientId client) override;

private:
    friend class MemoryTransport;
    struct Timed {
        double at;
        TransportEvent event;
        bool reliable;
    };
    // One direction of a link, in arrival order.
    struct Lane {
        double latency = 0;
        std::deque<Timed> queue;
        double lastReliableAt = 0;  // reliable arrivals never overtake each other
        void clear() { queue.clear(); }
    };
    struct Link {
        ClientId id = 0;
        bool open = false;        // the service knows it
        bool cut = false;
        bool clientGone = false;  // its transport was destroyed
        double cutNoticedAt = 0;  // when the service notices a cut
        std::optional<LinkConditions> conditions;
        Lane toServer;  // Connected / Packet / Disconnected
        Lane toClient;
    };
    Link* link(ClientId id);
    static std::string addressOf(ClientId id);
    void breakLink(Link& l);
    void deliverToServer();
    // Queues an event for the far end of `lane`, as the link's conditions allow.
    void post(Link& l, Lane& lane, TransportEvent event, bool reliable);
    void insert(Lane& lane, Timed item);
    double chance();

    std::unique_ptr<RoomServer> server_;
    double now_ = 0;
    double up_ = 0, down_ = 0, dropDetect_ = 0;
    LinkConditions conditions_;
    MemoryNetworkStats stats_;
    Random random_;
    bool running_ = true;
    bool pumping_ = false;
    ClientId nextId_ = 1;
    std::map<ClientId, std::unique_ptr<Link>> links_;
};

}  // namespace st
