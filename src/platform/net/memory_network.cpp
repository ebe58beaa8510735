/*
 * Simulates the links between clients and a room server inside one process, each link being a pair
 * of time-sorted queues on a virtual clock. A client's packets wait in the link's toServer lane.
 * When a client polls, pump() first hands the due events of all links to the server and ticks it.
 * What the server answers through send() and disconnect() waits in the toClient lanes, from which
 * each client takes its own due events. Time moves only through advance(), so a test has to
 * advance the clock and then poll or pump before anything with latency arrives.
 */
#include "platform/net/memory_network.h"

#include <algorithm>

namespace st {

// The client end of a link.
class MemoryTransport : public ClientTransport {
public:
    MemoryTransport(MemoryNetwork& net, ClientId id) : net_(net), id_(id) {}
    // Destroying a connected transport counts as a broken link, so the server learns of it only
    // after the drop detection time. After disconnect() connected_ is already false, and the
    // goodbye still queued reaches the server as usual. The network must outlive its transports,
    // since this looks the link up in it.
    ~MemoryTransport() override {
        MemoryNetwork::Link* l = net_.link(id_);
        if (!l) return;
        if (connected_) net_.breakLink(*l);
        l->clientGone = true;
        l->toClient.clear();  // nobody is left to read it
    }

    bool connect() override {
        MemoryNetwork::Link* l = net_.link(id_);
        // A transport connects once; a second attempt needs a new transport.
        if (!l || started_) return false;
        started_ = true;
        // With the server stopped, the failure arrives after one round trip, and connected_ stays
        // false so that send() drops everything.
        if (!net_.running_) {
            net_.insert(l->toClient, {net_.now_ + l->toServer.latency + l->toClient.latency,
                                      failure(ConnectFailure::Timeout), true});
            return true;
        }
        TransportEvent e;
        e.type = TransportEvent::Type::Connected;
        // Both ends are scheduled at once: with 30 ms up and 20 ms down at time 100, the server
        // sees the client at 130 and the client hears of it at 150.
        net_.insert(l->toServer, {net_.now_ + l->toServer.latency, e, true});
        net_.insert(l->toClient, {net_.now_ + l->toServer.latency + l->toClient.latency, e, true});
        // Packets may be sent before the Connected event is polled. They queue behind the server's
        // Connected event, as jitter and resends only ever add to the same latency.
        connected_ = true;
        return true;
    }
    void send(ByteSpan packet, Delivery delivery) override {
        MemoryNetwork::Link* l = net_.link(id_);
        if (!l || !connected_ || l->cut) return;
        TransportEvent e;
        e.data.assign(packet.begin(), packet.end());
        net_.post(*l, l->toServer, std::move(e), delivery == Delivery::Reliable);
    }
    void disconnect() override {
        MemoryNetwork::Link* l = net_.link(id_);
        if (!l || !connected_ || l->cut) return;
        connected_ = false;
        TransportEvent e;
        e.type = TransportEvent::Type::Disconnected;
        e.cause = DisconnectCause::Requested;
        // Goodbyes go through insert() rather than post(), so they suffer no loss or jitter and
        // are not counted in the statistics, yet still wait behind earlier reliable packets.
        net_.insert(l->toServer, {net_.now_ + l->toServer.latency, e, true});
        net_.insert(l->toClient, {net_.now_ + l->toServer.latency + l->toClient.latency, e, true});
    }
    void poll(std::vector<TransportEvent>& events) override {
        net_.pump();
        MemoryNetwork::Link* l = net_.link(id_);
        if (!l) return;
        auto& queue = l->toClient.queue;
        while (!queue.empty() && queue.front().at <= net_.now_) {
            TransportEvent e = std::move(queue.front().event);
            queue.pop_front();
            // Either event ends the connection, so whatever is queued behind it is dropped and
            // nothing follows it in `events`.
            if (e.type == TransportEvent::Type::Disconnected || e.type == TransportEvent::Type::ConnectFailed) {
                connected_ = false;
                l->toClient.clear();
                events.push_back(std::move(e));
                break;
            }
            events.push_back(std::move(e));
        }
    }
    std::string address() const override { return MemoryNetwork::addressOf(id_); }

private:
    static TransportEvent failure(ConnectFailure f) {
        TransportEvent e;
        e.type = TransportEvent::Type::ConnectFailed;
        e.failure = f;
        return e;
    }

    MemoryNetwork& net_;
    ClientId id_;
    bool started_ = false;
    bool connected_ = false;
};

MemoryNetwork::MemoryNetwork(ServerSettings settings, std::uint64_t seed)
    : server_(std::make_unique<RoomServer>(settings, *this)), random_(seed) {}

MemoryNetwork::~MemoryNetwork() = default;

// Links stay in the map as long as the network lives, so the pointer remains valid even after the
// transport is gone.
MemoryNetwork::Link* MemoryNetwork::link(ClientId id) {
    auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second.get();
}

std::string MemoryNetwork::addressOf(ClientId id) { return "memory:" + std::to_string(id); }

std::unique_ptr<ClientTransport> MemoryNetwork::makeTransport() {
    auto l = std::make_unique<Link>();
    // Ids only grow, and the map iterates by id, which gives the creation order that delivery
    // relies on.
    l->id = nextId_++;
    l->toServer.latency = up_;
    l->toClient.latency = down_;
    ClientId id = l->id;
    links_[id] = std::move(l);
    return std::make_unique<MemoryTransport>(*this, id);
}

// The given conditions replace the common ones as a whole for this link; an unknown address
// changes nothing.
void MemoryNetwork::setConditions(const std::string& address, const LinkConditions& conditions) {
    for (auto& [id, l] : links_)
        if (address == addressOf(id)) l->conditions = conditions;
}

std::size_t MemoryNetwork::reliableInFlight() const {
    std::size_t n = 0;
    for (const auto& [id, l] : links_) {
        if (l->cut && l->open && running_) ++n;  // the service has yet to notice
        for (const Lane* lane : {&l->toServer, &l->toClient})
            for (const Timed& t : lane->queue) n += t.reliable;
    }
    return n;
}

// ---------------------------------------------------------------- conditions

double MemoryNetwork::chance() {
    // 53 random bits: uniform in [0, 1), so a rate of 1 always hits and 0 never.
    return static_cast<double>(random_.nextBits() >> 11) * 0x1.0p-53;
}

// Keeps the lane sorted by arrival time, which the delivery loops need because they stop at the
// first event not yet due. If the last reliable arrival is at 150, a reliable item computed for
// 120 is moved to 150 and placed behind it.
void MemoryNetwork::insert(Lane& lane, Timed item) {
    if (item.reliable) {
        item.at = std::max(item.at, lane.lastReliableAt);
        lane.lastReliableAt = item.at;
    }
    // After everything due at the same time or earlier: equal times keep sending order.
    auto at = std::upper_bound(lane.queue.begin(), lane.queue.end(), item.at,
                               [](double t, const Timed& queued) { return t < queued.at; });
    lane.queue.insert(at, std::move(item));
}

// Sent at 100 with latency 20, a jitter draw of 5 and a resend delay of 100, a reliable datagram
// arrives at 125, or at 225 when lost. Draws are skipped for conditions that are zero, so turning
// one on shifts the later draws of the same seed.
void MemoryNetwork::post(Link& l, Lane& lane, TransportEvent event, bool reliable) {
    const LinkConditions& c = l.conditions ? *l.conditions : conditions_;
    double at = now_ + lane.latency;
    if (c.jitterMs > 0) at += chance() * c.jitterMs;
    bool lost = c.lossRate > 0 && chance() < c.lossRate;
    if (reliable) {
        ++stats_.reliableSent;
        if (lost) {
            ++stats_.reliableResent;
            at += c.resendMs;
        }
        insert(lane, {at, std::move(event), true});
        return;
    }
    ++stats_.unreliableSent;
    if (lost) {
        ++stats_.unreliableLost;
        return;
    }
    if (c.duplicateRate > 0 && chance() < c.duplicateRate) {
        ++stats_.unreliableDuplicated;
        // The duplicate draws its own jitter and may overtake the original. It copies the event,
        // which is why it is queued before the original is moved away.
        double again = now_ + lane.latency + (c.jitterMs > 0 ? chance() * c.jitterMs : 0);
        insert(lane, {again, event, false});
    }
    insert(lane, {at, std::move(event), false});
}

// ---------------------------------------------------------------- the service side

void MemoryNetwork::pump() {
    // Keeps a nested call, made while the server is handling events or ticking, from delivering
    // again.
    if (pumping_) return;
    pumping_ = true;
    deliverToServer();
    if (running_) server_->tick(now_);
    pumping_ = false;
}

void MemoryNetwork::deliverToServer() {
    // Links in creation order, each in its own order: deterministic.
    for (auto& [id, l] : links_) {
        if (l->cut) {
            // Nothing gets through; the service notices after its timeout.
            l->toServer.clear();
            if (l->open && now_ >= l->cutNoticedAt) {
                // Cleared so that the server is told once, although the link stays cut and is
                // visited on each later pump.
                l->open = false;
                if (running_) server_->clientDisconnected(id, now_);
            }
            continue;
        }
        auto& queue = l->toServer.queue;
        while (!queue.empty() && queue.front().at <= now_) {
            TransportEvent e = std::move(queue.front().event);
            queue.pop_front();
            // A stopped server still has its queues emptied, so reliableInFlight() can reach zero.
            if (!running_) continue;
            switch (e.type) {
                case TransportEvent::Type::Connected:
                    l->open = true;
                    server_->clientConnected(id, now_);
                    break;
                case TransportEvent::Type::Packet:
                    // Packets that arrive after the client was cut off or said goodbye are dropped
                    // here, such as a jittered one overtaken by the goodbye.
                    if (l->open) server_->packetReceived(id, e.data, now_);
                    break;
                case TransportEvent::Type::Disconnected:
                    if (l->open) server_->clientDisconnected(id, now_);
                    l->open = false;
                    break;
                case TransportEvent::Type::ConnectFailed: break;
            }
        }
    }
}

void MemoryNetwork::breakLink(Link& l) {
    if (l.cut) return;
    l.cut = true;
    l.cutNoticedAt = now_ + dropDetect_;
    l.toClient.clear();
    // The cleared events no longer hold anything back. Left at 900, this would delay a loss notice
    // due at 150 until 900.
    l.toClient.lastReliableAt = 0;
    if (l.clientGone) return;
    TransportEvent e;
    e.type = TransportEvent::Type::Disconnected;
    e.cause = DisconnectCause::ConnectionLost;
    insert(l.toClient, {now_ + dropDetect_, e, true});
}

void MemoryNetwork::cut(const std::string& address) {
    for (auto& [id, l] : links_)
        if (address == addressOf(id)) breakLink(*l);
}

// Each open client hears of the closing after its own latency, and behind reliable packets already
// on their way to it.
void MemoryNetwork::stopServer() {
    running_ = false;
    for (auto& [id, l] : links_) {
        if (!l->open) continue;
        l->open = false;
        TransportEvent e;
        e.type = TransportEvent::Type::Disconnected;
        e.cause = DisconnectCause::ServerClosed;
        insert(l->toClient, {now_ + l->toClient.latency, e, true});
    }
}

void MemoryNetwork::send(ClientId client, ByteSpan packet, Delivery delivery) {
    Link* l = link(client);
    if (!l || l->cut || !l->open || l->clientGone) return;
    TransportEvent e;
    e.data.assign(packet.begin(), packet.end());
    post(*l, l->toClient, std::move(e), delivery == Delivery::Reliable);
}

void MemoryNetwork::disconnect(ClientId client) {
    Link* l = link(client);
    if (!l || !l->open) return;
    // From here on the client's packets are ignored, and its own goodbye is not reported back to
    // the server that cut it off.
    l->open = false;
    if (l->clientGone) return;
    TransportEvent e;
    e.type = TransportEvent::Type::Disconnected;
    e.cause = DisconnectCause::Kicked;  // as the UDP transport reports a cut-off
    insert(l->toClient, {now_ + l->toClient.latency, e, true});
}

}  // namespace st
