#include "platform/net/memory_network.h"

namespace st {

// The client end of a link.
class MemoryTransport : public ClientTransport {
public:
    MemoryTransport(MemoryNetwork& net, ClientId id) : net_(net), id_(id) {}
    ~MemoryTransport() override {
        if (auto* l = net_.link(id_); l && connected_) net_.breakLink(*l);
    }

    bool connect() override {
        MemoryNetwork::Link* l = net_.link(id_);
        if (!l || started_) return false;
        started_ = true;
        if (!net_.running_) {
            l->toClient.push_back({net_.now_ + l->up + l->down, failure(ConnectFailure::Timeout)});
            return true;
        }
        TransportEvent e;
        e.type = TransportEvent::Type::Connected;
        l->toServer.push_back({net_.now_ + l->up, e});
        l->toClient.push_back({net_.now_ + l->up + l->down, e});
        connected_ = true;
        return true;
    }
    void send(ByteSpan packet, Delivery) override {
        MemoryNetwork::Link* l = net_.link(id_);
        if (!l || !connected_ || l->cut) return;
        TransportEvent e;
        e.data.assign(packet.begin(), packet.end());
        l->toServer.push_back({net_.now_ + l->up, std::move(e)});
    }
    void disconnect() override {
        MemoryNetwork::Link* l = net_.link(id_);
        if (!l || !connected_ || l->cut) return;
        connected_ = false;
        TransportEvent e;
        e.type = TransportEvent::Type::Disconnected;
        e.cause = DisconnectCause::Requested;
        l->toServer.push_back({net_.now_ + l->up, e});
        l->toClient.push_back({net_.now_ + l->up + l->down, e});
    }
    void poll(std::vector<TransportEvent>& events) override {
        net_.pump();
        MemoryNetwork::Link* l = net_.link(id_);
        if (!l) return;
        while (!l->toClient.empty() && l->toClient.front().at <= net_.now_) {
            TransportEvent e = std::move(l->toClient.front().event);
            l->toClient.pop_front();
            if (e.type == TransportEvent::Type::Disconnected || e.type == TransportEvent::Type::ConnectFailed) {
                connected_ = false;
                l->toClient.clear();
                events.push_back(std::move(e));
                break;
            }
            events.push_back(std::move(e));
        }
    }
    std::string address() const override { return "memory:" + std::to_string(id_); }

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

MemoryNetwork::MemoryNetwork(ServerSettings settings) : server_(std::make_unique<RoomServer>(settings, *this)) {}

MemoryNetwork::~MemoryNetwork() = default;

MemoryNetwork::Link* MemoryNetwork::link(ClientId id) {
    auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second.get();
}

std::unique_ptr<ClientTransport> MemoryNetwork::makeTransport() {
    auto l = std::make_unique<Link>();
    l->id = nextId_++;
    l->up = up_;
    l->down = down_;
    ClientId id = l->id;
    links_[id] = std::move(l);
    return std::make_unique<MemoryTransport>(*this, id);
}

void MemoryNetwork::pump() {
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
                l->open = false;
                if (running_) server_->clientDisconnected(id, now_);
            }
            continue;
        }
        while (!l->toServer.empty() && l->toServer.front().at <= now_) {
            TransportEvent e = std::move(l->toServer.front().event);
            l->toServer.pop_front();
            if (!running_) continue;
            switch (e.type) {
                case TransportEvent::Type::Connected:
                    l->open = true;
                    server_->clientConnected(id, now_);
                    break;
                case TransportEvent::Type::Packet:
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
    TransportEvent e;
    e.type = TransportEvent::Type::Disconnected;
    e.cause = DisconnectCause::ConnectionLost;
    l.toClient.push_back({now_ + dropDetect_, e});
}

void MemoryNetwork::cut(const std::string& address) {
    for (auto& [id, l] : links_)
        if (address == "memory:" + std::to_string(id)) breakLink(*l);
}

void MemoryNetwork::stopServer() {
    running_ = false;
    for (auto& [id, l] : links_) {
        if (!l->open) continue;
        l->open = false;
        TransportEvent e;
        e.type = TransportEvent::Type::Disconnected;
        e.cause = DisconnectCause::ServerClosed;
        l->toClient.push_back({now_ + l->down, e});
    }
}

void MemoryNetwork::send(ClientId client, ByteSpan packet, Delivery) {
    Link* l = link(client);
    if (!l || l->cut || !l->open) return;
    TransportEvent e;
    e.data.assign(packet.begin(), packet.end());
    l->toClient.push_back({now_ + l->down, std::move(e)});
}

void MemoryNetwork::disconnect(ClientId client) {
    Link* l = link(client);
    if (!l || !l->open) return;
    l->open = false;
    TransportEvent e;
    e.type = TransportEvent::Type::Disconnected;
    e.cause = DisconnectCause::Kicked;  // as the UDP transport reports a cut-off
    l->toClient.push_back({now_ + l->down, e});
}

}  // namespace st
