#pragma once
// An in-process room service reached through memory: deterministic, with a
// virtual clock and optional latency, so tests can step several clients and
// the service together. Nothing is lost, everything arrives in order.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/net/client_transport.h"
#include "roomservice/server/room_server.h"

namespace st {

class MemoryNetwork : public ServerOutput {
public:
    explicit MemoryNetwork(ServerSettings settings = {});
    ~MemoryNetwork() override;

    RoomServer& server() { return *server_; }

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
    };
    struct Link {
        ClientId id = 0;
        double up = 0, down = 0;
        bool open = false;       // the service knows it
        bool cut = false;
        double cutNoticedAt = 0;  // when the service notices a cut
        std::deque<Timed> toServer;  // Connected / Packet / Disconnected
        std::deque<Timed> toClient;
    };
    Link* link(ClientId id);
    void breakLink(Link& l);
    void deliverToServer();

    std::unique_ptr<RoomServer> server_;
    double now_ = 0;
    double up_ = 0, down_ = 0, dropDetect_ = 0;
    bool running_ = true;
    bool pumping_ = false;
    ClientId nextId_ = 1;
    std::map<ClientId, std::unique_ptr<Link>> links_;
};

}  // namespace st
