#include "roomservice/enet/enet_server_host.h"

#include <enet/enet.h>

#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

namespace st {
namespace {
constexpr std::uint8_t kReliableChannel = 0;
constexpr std::uint8_t kUnreliableChannel = 1;
constexpr std::size_t kChannels = 3;

ClientId idOf(const ENetPeer* peer) { return static_cast<ClientId>(reinterpret_cast<std::uintptr_t>(peer->data)); }
}  // namespace

bool ensureEnetInitialized() {
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] {
        ok = enet_initialize() == 0;
        if (ok) std::atexit(enet_deinitialize);
    });
    return ok;
}

std::string peerAddress(const ENetPeer* peer) {
    char ip[64] = "?";
    enet_address_get_host_ip(&peer->address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(peer->address.port);
}

RoomServerHost::RoomServerHost(HostSettings host, ServerSettings service, LogLine log)
    : settings_(std::move(host)), server_(service, *this), log_(std::move(log)), start_(std::chrono::steady_clock::now()) {}

RoomServerHost::~RoomServerHost() {
    if (host_) enet_host_destroy(host_);
}

double RoomServerHost::nowMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

bool RoomServerHost::start(std::string& error) {
    if (!ensureEnetInitialized()) {
        error = "ENet failed to initialise";
        return false;
    }
    ENetAddress address;
    std::memset(&address, 0, sizeof address);
    if (enet_address_set_host_ip(&address, settings_.bindAddress.c_str()) != 0 &&
        enet_address_set_host(&address, settings_.bindAddress.c_str()) != 0) {
        error = "cannot use the address " + settings_.bindAddress;
        return false;
    }
    address.port = settings_.port;
    host_ = enet_host_create(&address, settings_.maxClients, kChannels, 0, 0);
    if (!host_) {
        error = "cannot bind " + settings_.bindAddress + ":" + std::to_string(settings_.port);
        return false;
    }
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, settings_.socketBufferBytes);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, settings_.socketBufferBytes);
    nextTickMs_ = nowMs();
    nextStatsMs_ = nowMs() + settings_.statsIntervalMs;
    return true;
}

std::uint16_t RoomServerHost::port() const {
    if (!host_) return 0;
    ENetAddress bound;
    if (enet_socket_get_address(host_->socket, &bound) == 0) return bound.port;
    return host_->address.port;
}

void RoomServerHost::run(const std::atomic<bool>& stop) {
    // One round a tick: ENet walks every peer slot on each service and flush,
    // so rounds are paced rather than run for every datagram that arrives.
    while (!stop.load(std::memory_order_relaxed)) {
        double wait = nextTickMs_ - nowMs();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
        serviceOnce(0);
    }
    shutdown();
}

void RoomServerHost::serviceOnce(std::uint32_t waitMs) {
    if (!host_) return;
    ENetEvent event;
    // ENet stops reading at 256 datagrams, and at each connection or
    // disconnection; a round goes on until it has read all that waits.
    for (int pass = 0; pass < 64; ++pass) {
        enet_uint32 before = host_->totalReceivedPackets;
        double s0 = nowMs();
        int r = enet_host_service(host_, &event, pass == 0 ? waitMs : 0);
        double s1 = nowMs();
        times_.enet += s1 - s0 - (r == 0 ? std::min<double>(waitMs, s1 - s0) : 0);
        bool stateChange = r > 0 && (event.type == ENET_EVENT_TYPE_CONNECT || event.type == ENET_EVENT_TYPE_DISCONNECT);
        handleEvents(r, &event);
        times_.handling += nowMs() - s1;
        if (!stateChange && host_->totalReceivedPackets - before < 256) break;
    }
    double now = nowMs();
    ++times_.rounds;
    if (now >= nextTickMs_) {
        server_.tick(now);
        double t2 = nowMs();
        // Behind time, the next round runs at once, but only one: no burst of catch-up rounds.
        nextTickMs_ = std::max(nextTickMs_ + settings_.tickMs, now);
        enet_host_flush(host_);
        double t3 = nowMs();
        times_.tick += t2 - now;
        times_.flush += t3 - t2;
        ++times_.ticks;
    }
    if (now >= nextStatsMs_) {
        nextStatsMs_ = now + settings_.statsIntervalMs;
        say(statsLine());
        times_ = LoopTimes{};
    }
}

void RoomServerHost::handleEvents(int first, void* raw) {
    ENetEvent& event = *static_cast<ENetEvent*>(raw);
    for (int r = first; r > 0; r = enet_host_check_events(host_, &event)) {
        double now = nowMs();
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                ClientId id = nextId_++;
                if (nextId_ == 0) nextId_ = 1;
                event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                // Never let ENet's throttle drop stream updates on its own.
                enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                             ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
                enet_peer_timeout(event.peer, ENET_PEER_TIMEOUT_LIMIT, settings_.timeoutMinMs, settings_.timeoutMaxMs);
                peers_[id] = event.peer;
                server_.clientConnected(id, now);
                say("connect client " + std::to_string(id) + " from " + peerAddress(event.peer));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                ClientId id = idOf(event.peer);
                if (id && peers_.count(id))
                    server_.packetReceived(id, ByteSpan(event.packet->data, event.packet->dataLength), now);
                else
                    ++ignoredPackets_;
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                ClientId id = idOf(event.peer);
                if (!id) break;
                event.peer->data = nullptr;
                bool known = peers_.erase(id) > 0;
                server_.clientDisconnected(id, now);
                say("disconnect client " + std::to_string(id) + (known ? " (gone)" : " (closed by the service)"));
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

void RoomServerHost::send(ClientId client, ByteSpan packet, Delivery delivery) {
    auto it = peers_.find(client);
    if (it == peers_.end()) return;
    bool reliable = delivery == Delivery::Reliable;
    ENetPacket* p = enet_packet_create(packet.data(), packet.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!p) return;
    if (enet_peer_send(it->second, reliable ? kReliableChannel : kUnreliableChannel, p) < 0) enet_packet_destroy(p);
}

void RoomServerHost::disconnect(ClientId client) {
    auto it = peers_.find(client);
    if (it == peers_.end()) return;
    enet_peer_disconnect_later(it->second, static_cast<std::uint32_t>(EnetCloseReason::Kicked));
    peers_.erase(it);
    say("cut off client " + std::to_string(client) + " for bad messages");
}

void RoomServerHost::shutdown(std::uint32_t graceMs) {
    if (!host_) return;
    for (auto& [id, peer] : peers_) enet_peer_disconnect(peer, static_cast<std::uint32_t>(EnetCloseReason::ServerStopping));
    enet_host_flush(host_);
    double until = nowMs() + graceMs;
    ENetEvent event;
    while (!peers_.empty() && nowMs() < until) {
        int r = enet_host_service(host_, &event, 10);
        for (; r > 0; r = enet_host_check_events(host_, &event)) {
            if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
                ClientId id = idOf(event.peer);
                peers_.erase(id);
                server_.clientDisconnected(id, nowMs());
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            }
        }
    }
    for (auto& [id, peer] : peers_) enet_peer_reset(peer);
    peers_.clear();
    enet_host_flush(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
}

std::string RoomServerHost::statsLine() const {
    const ServerStats& s = server_.stats();
    std::ostringstream line;
    line << "stats clients=" << server_.clientCount() << " rooms=" << server_.roomCount() << " in=" << s.messagesIn
         << " out=" << s.messagesOut << " dropped=" << s.dropped() << " (malformed=" << s.malformed
         << " over-limit=" << s.overLimit << " refused=" << s.refused << ") cut-off=" << s.offendersDisconnected
         << " loop: rounds=" << times_.rounds << " ticks=" << times_.ticks << " enet=" << static_cast<int>(times_.enet)
         << "ms handling=" << static_cast<int>(times_.handling) << "ms tick=" << static_cast<int>(times_.tick)
         << "ms flush=" << static_cast<int>(times_.flush) << "ms";
    return line.str();
}

}  // namespace st
