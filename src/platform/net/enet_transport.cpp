/*
 * Carries packets over a single ENet peer and turns ENet's events into TransportEvents. connect
 * only begins the attempt; poll completes it, and until then send drops what it is given. The
 * owner has to keep calling poll, because it moves the traffic and also checks for silence and
 * expired deadlines. When a connection or an attempt ends there, poll releases the host through
 * close and reports one final event.
 */
#include "platform/net/enet_transport.h"

#include <enet/enet.h>

#include <chrono>
#include <cstring>

#include "roomservice/protocol/enet_link.h"
#include "roomservice/protocol/enet_wire.h"

namespace st {
namespace {
// A disconnect that gets no answer ends after this long.
constexpr double kDisconnectGraceMs = 1000;
}  // namespace

EnetTransport::EnetTransport(std::string host, std::uint16_t port, double connectTimeoutMs, double timeoutMs)
    : host_(std::move(host)), port_(port), connectTimeoutMs_(connectTimeoutMs), timeoutMs_(timeoutMs) {}

EnetTransport::~EnetTransport() {
    // No poll will follow to carry an orderly goodbye, so the other side is told at once, before
    // the host is destroyed.
    if (peer_ && connected_) {
        enet_peer_disconnect_now(peer_, 0);
        enet_host_flush(enet_);
    }
    close();
}

// A steady clock, so a change of the system time cannot stretch or cut short a deadline.
double EnetTransport::nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The peer belongs to the host and dies with it, which is why both pointers are cleared together.
void EnetTransport::close() {
    detachFaults(enet_);
    if (enet_) enet_host_destroy(enet_);
    enet_ = nullptr;
    peer_ = nullptr;
    connected_ = false;
}

bool EnetTransport::connect() {
    // A host that still exists means an attempt or a connection is under way, and a second one is
    // refused.
    if (enet_ || !ensureEnetInitialized()) return false;
    ENetAddress address;
    std::memset(&address, 0, sizeof address);
    if (enet_address_set_host(&address, host_.c_str()) != 0) return false;
    address.port = port_;
    // No address, because a client does not listen; one peer, and no bandwidth limit either way.
    enet_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!enet_) return false;
    attachFaults(enet_, faults_);
    peer_ = enet_host_connect(enet_, &address, 3, 0);
    if (!peer_) {
        close();
        return false;
    }
    // The handshake goes on in poll, which gives up after this moment.
    deadlineMs_ = nowMs() + connectTimeoutMs_;
    return true;
}

void EnetTransport::send(ByteSpan packet, Delivery delivery) {
    if (!peer_ || !connected_ || disconnecting_) return;
    bool reliable = delivery == Delivery::Reliable;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet takes over the packet only when the send succeeds; after a failure it is still ours to
    // free.
    if (p && enet_peer_send(peer_, reliable ? kReliableChannel : kUnreliableChannel, p) < 0) enet_packet_destroy(p);
}

void EnetTransport::disconnect() {
    if (!peer_ || disconnecting_) return;
    // Stops further sends and makes poll report the end as requested. connected_ stays true
    // meanwhile, which tells this ending apart from a failed attempt.
    disconnecting_ = true;
    enet_peer_disconnect(peer_, 0);
    // The same field held the connect deadline; just one of the two waits runs at a time.
    deadlineMs_ = nowMs() + kDisconnectGraceMs;
}

void EnetTransport::flush() {
    if (enet_) enet_host_flush(enet_);
}

std::uint32_t EnetTransport::enetRoundTripMs() const { return peer_ ? peer_->roundTripTime : 0; }

void EnetTransport::poll(std::vector<TransportEvent>& events) {
    if (!enet_) return;
    ENetEvent e;
    // The first call does the network work without waiting; the later ones just take events
    // already queued, so poll does not block the game.
    for (int r = enet_host_service(enet_, &e, 0); r > 0; r = enet_host_check_events(enet_, &e)) {
        TransportEvent out;
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                connected_ = true;
                configureLink(peer_, static_cast<std::uint32_t>(timeoutMs_));
                lastPacket_ = enetNow();
                out.type = TransportEvent::Type::Connected;
                events.push_back(std::move(out));
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                lastPacket_ = enetNow();
                out.type = TransportEvent::Type::Packet;
                // The bytes are copied out because the received packet has to be freed here.
                out.data.assign(e.packet->data, e.packet->data + e.packet->dataLength);
                enet_packet_destroy(e.packet);
                events.push_back(std::move(out));
                break;
            case ENET_EVENT_TYPE_DISCONNECT: {
                bool wasConnected = connected_;
                // ENet reports a failed attempt with this same event, so whether the link was ever
                // up decides which kind it is.
                if (!wasConnected) {
                    out.type = TransportEvent::Type::ConnectFailed;
                    out.failure = ConnectFailure::Timeout;
                } else {
                    out.type = TransportEvent::Type::Disconnected;
                    auto reason = static_cast<EnetCloseReason>(e.data);
                    // Our own request comes first, whatever reason the event carries; an unknown
                    // reason counts as a lost connection.
                    out.cause = disconnecting_                           ? DisconnectCause::Requested
                                : reason == EnetCloseReason::ServerStopping ? DisconnectCause::ServerClosed
                                : reason == EnetCloseReason::Kicked         ? DisconnectCause::Kicked
                                                                            : DisconnectCause::ConnectionLost;
                }
                events.push_back(std::move(out));
                // close destroys the host the loop is reading from, so poll has to return straight
                // away.
                close();
                return;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    if (connected_) limitResendBackoff(peer_);
    // A disconnect under way is left out, as it has its own shorter deadline below.
    if (connected_ && !disconnecting_ && silenceOf(peer_, lastPacket_, enetNow()) >= timeoutMs_) {
        // Gone quiet: lost, though ENet would wait longer.
        enet_peer_disconnect_now(peer_, 0);
        enet_host_flush(enet_);
        close();
        TransportEvent out;
        out.type = TransportEvent::Type::Disconnected;
        out.cause = DisconnectCause::ConnectionLost;
        events.push_back(std::move(out));
        return;
    }
    // Deadlines ENet would take much longer to reach.
    if ((!connected_ || disconnecting_) && nowMs() > deadlineMs_) {
        TransportEvent out;
        // Tells which wait ran out: the connection never came up, or our disconnect got no answer.
        if (!connected_) {
            out.type = TransportEvent::Type::ConnectFailed;
            out.failure = ConnectFailure::Timeout;
        } else {
            out.type = TransportEvent::Type::Disconnected;
            out.cause = DisconnectCause::Requested;
        }
        // Drops the peer without telling the other side, which has not answered in time anyway.
        enet_peer_reset(peer_);
        close();
        events.push_back(std::move(out));
    }
}

}  // namespace st
