/*
 * Runs one ENet host: it turns ENet events into shard events for the core and core output into
 * ENet packets. A round reads first and sends second, and the peer table, the host and the two
 * unlocked queues belong to whichever thread runs the rounds. The core meets that thread only at
 * the inbound and outbound queues, each under its own mutex. A client's session lives in the peer
 * table from connection until a disconnection, silence or the core ends it, which may be earlier
 * than ENet frees the slot.
 */
#include "roomservice/enet/enet_io_shard.h"

#include <enet/enet.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "roomservice/protocol/codec.h"
#include "roomservice/protocol/enet_wire.h"

namespace st {
namespace {
// Silence and resend waits are looked at this often: each look walks every peer.
constexpr double kUpkeepMs = 50;
// A peer the service closes gets this long to take its goodbye.
constexpr std::uint32_t kGoodbyeMs = 3000;
// With peers, ENet's own timers (resends, keep-alive pings) want a look this often.
constexpr double kPeerTimersMs = 10;
// With none, only a word from the core or a datagram matters; this is a backstop.
constexpr double kNobodyWaitMs = 1000;
// The fewest peer slots ENet walks.
constexpr std::size_t kMinPeerWindow = 32;

// The id itself is stored in ENet's user pointer, not an address. A null pointer reads as 0, which
// is never a real id because local numbers start at 1.
ClientId idOf(const ENetPeer* peer) { return static_cast<ClientId>(reinterpret_cast<std::uintptr_t>(peer->data)); }
}  // namespace

std::string peerAddress(const ENetPeer* peer) {
    char ip[64] = "?";
    enet_address_get_host_ip(&peer->address, ip, sizeof ip);
    return std::string(ip) + ":" + std::to_string(peer->address.port);
}

EnetIoShard::EnetIoShard(int index, int count, ShardSettings settings)
    : index_(index), count_(count), settings_(settings) {}

EnetIoShard::~EnetIoShard() {
    // The thread uses the host, so it must end before the host is destroyed. This only waits: the
    // stop flag has to be set elsewhere, or the join does not return.
    if (thread_.joinable()) thread_.join();
    destroyHost();
}

void EnetIoShard::destroyHost() {
    if (!host_) return;
    // ENet resets the peers up to peerCount when it destroys a host, so the full count is put back
    // first; otherwise slots outside the narrowed window would be skipped.
    host_->peerCount = capacity_;
    detachFaults(host_);
    enet_host_destroy(host_);
    host_ = nullptr;
}

bool EnetIoShard::bind(const std::string& address, std::uint16_t port, bool sharePort, std::string& error) {
    if (!ensureEnetInitialized()) {
        error = "ENet failed to initialise";
        return false;
    }
    ENetAddress a;
    std::memset(&a, 0, sizeof a);
    // A numeric address is tried first, and a name lookup only if that fails.
    if (enet_address_set_host_ip(&a, address.c_str()) != 0 && enet_address_set_host(&a, address.c_str()) != 0) {
        error = "cannot use the address " + address;
        return false;
    }
    a.port = port;
    // Made unbound, so the port can be shared before binding.
    host_ = enet_host_create(nullptr, settings_.maxPeers, kChannels, 0, 0);
    if (!host_) {
        error = "cannot create an ENet host";
        return false;
    }
    int on = 1;
    if (sharePort && setsockopt(host_->socket, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0) {
        error = "cannot share the port between threads";
        destroyHost();
        return false;
    }
    if (enet_socket_bind(host_->socket, &a) != 0) {
        // Saved at once, because building the message below could change errno.
        int e = errno;
        std::string where = address + ":" + std::to_string(port);
        error = e == EADDRINUSE      ? "port " + std::to_string(port) + " on " + address + " is in use by another program"
                : e == EADDRNOTAVAIL ? address + " is not an address of this machine"
                : e == EACCES        ? "no permission to listen on " + where
                                     : "cannot listen on " + where + ": " + std::strerror(e);
        destroyHost();
        return false;
    }
    host_->address = a;
    capacity_ = host_->peerCount;
    // ENet looks for a free slot only below peerCount, so this also limits how many newcomers fit
    // until the window grows. The allocated size stays in capacity_ as the upper bound.
    host_->peerCount = std::min(capacity_, kMinPeerWindow);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, settings_.socketBufferBytes);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, settings_.socketBufferBytes);
    attachFaults(host_, settings_.incomingFaults);
    return true;
}

std::uint16_t EnetIoShard::boundPort() const {
    if (!host_) return 0;
    ENetAddress bound;
    // The socket is asked because binding to port 0 lets the system choose the real one.
    if (enet_socket_get_address(host_->socket, &bound) == 0) return bound.port;
    return host_->address.port;
}

// The flag, the clock and the core's wakeup are kept as pointers and must outlive the thread. They
// are set before it launches, since run() reads them straight away.
void EnetIoShard::start(std::atomic<bool>& stopFlag, double (*clockMs)(), Wakeup& core) {
    stop_ = &stopFlag;
    clock_ = clockMs;
    core_ = &core;
    thread_ = std::thread([this] { run(); });
}

// Leaves core_ null, so receive() notifies nobody: the caller collects the events itself.
void EnetIoShard::attach(double (*clockMs)()) { clock_ = clockMs; }

int EnetIoShard::socket() const { return static_cast<int>(host_->socket); }

void EnetIoShard::run() {
    // Far enough in the past that the first round never waits for the interval.
    double lastRound = -1e300;
    while (!stop_->load(std::memory_order_relaxed)) {
        wake_.wait(idleWaitMs(clock_()), {static_cast<int>(host_->socket)});
        // Under load the datagrams of a short while go in one round.
        double early = lastRound + settings_.intervalMs - clock_();
        // With an interval of 5, a last round at 100 and a wake at 102, this sleeps 3 ms.
        // Datagrams arriving meanwhile wait in the socket buffer.
        if (early > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(early));
        lastRound = clock_();
        service();
    }
}

double EnetIoShard::idleWaitMs(double now) const {
    // A peer still shaking hands, or saying goodbye, has resends due too.
    bool anybody = !peers_.empty();
    // peers_ holds only established sessions, so the slots themselves are searched for the rest.
    for (std::size_t i = 0; i < host_->peerCount && !anybody; ++i)
        anybody = host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED;
    if (!anybody) return kNobodyWaitMs;
    // With upkeep due in 4 ms the wait is 4, with 30 ms left it is 10, and overdue upkeep gives 0.
    return std::max(0.0, std::min(kPeerTimersMs, nextUpkeepMs_ - now));
}

// The window is a prefix of the slot array, so the highest slot in use counts, not the number of
// peers. If slot 40 is the last one busy, used is 41 and the window doubles from 32 until it
// reaches 128. It never cuts off a slot in use, which ENet would then stop servicing.
void EnetIoShard::fitPeerWindow() {
    std::size_t used = 0;
    for (std::size_t i = 0; i < host_->peerCount; ++i)
        if (host_->peers[i].state != ENET_PEER_STATE_DISCONNECTED) used = i + 1;
    // Twice what is in use, so a burst of connections finds free slots.
    std::size_t want = kMinPeerWindow;
    while (want < 2 * used) want *= 2;
    host_->peerCount = std::min(capacity_, want);
}

void EnetIoShard::service() {
    receive();
    send();
}

void EnetIoShard::receive() {
    ENetEvent event;
    // ENet stops reading at 256 datagrams, and at each connection or
    // disconnection; a round goes on until it has read all that waits.
    for (int pass = 0; pass < 64; ++pass) {
        // The difference taken below is unsigned, so it stays right when ENet's counter wraps. The
        // pass limit keeps steady traffic from holding the round forever.
        enet_uint32 before = host_->totalReceivedPackets;
        int r = enet_host_service(host_, &event, 0);
        bool stateChange = r > 0 && (event.type == ENET_EVENT_TYPE_CONNECT || event.type == ENET_EVENT_TYPE_DISCONNECT);
        handle(r, &event);
        if (!stateChange && host_->totalReceivedPackets - before < 256) break;
    }
    if (!pendingIn_.empty()) {
        {
            // Events gather in pendingIn_ without a lock and move over in one go, so the core is
            // held up once a round rather than once per event.
            std::lock_guard<std::mutex> lock(inMutex_);
            for (auto& e : pendingIn_) inbound_.push_back(std::move(e));
        }
        pendingIn_.clear();
        if (core_) core_->notify();
    }
}

// The flush comes last so that it carries the core's output and whatever upkeep queued.
void EnetIoShard::send() {
    deliverOutput();
    if (clock_() >= nextUpkeepMs_) {
        nextUpkeepMs_ = clock_() + kUpkeepMs;
        keepLinks();
        fitPeerWindow();
    }
    enet_host_flush(host_);
}

void EnetIoShard::keepLinks() {
    // Peers in mid-handshake are not in peers_ yet, so the loop below would miss them.
    for (std::size_t i = 0; i < host_->peerCount; ++i)
        if (host_->peers[i].state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT) limitResendBackoff(&host_->peers[i]);
    std::uint32_t now = enetNow();
    for (auto it = peers_.begin(); it != peers_.end();) {
        ENetPeer* peer = it->second.peer;
        if (silenceOf(peer, it->second.lastPacket, now) < settings_.silenceTimeoutMs) {
            limitResendBackoff(peer);
            ++it;
            continue;
        }
        // Copied out because the entry is erased before the event is built.
        ClientId id = it->first;
        // Cuts the slot's tie to the session, so anything ENet still reports for it carries id 0
        // and is ignored.
        peer->data = nullptr;
        // If it still hears us after all, it learns the session is over.
        enet_peer_disconnect_now(peer, static_cast<std::uint32_t>(EnetCloseReason::None));
        it = peers_.erase(it);
        // An immediate disconnect raises no ENet event, so the core is told by hand. Upkeep runs
        // after reading, so this event reaches the core with the next receive().
        ShardEvent e{ShardEvent::Type::Disconnected, id, clock_(), {}, {}};
        e.silent = true;
        pendingIn_.push_back(std::move(e));
    }
}

void EnetIoShard::handle(int first, void* raw) {
    ENetEvent& event = *static_cast<ENetEvent*>(raw);
    // Starts with the event the caller already holds, then takes those ENet has queued without
    // reading the socket again. Zero or a negative result means there is nothing to handle.
    for (int r = first; r > 0; r = enet_host_check_events(host_, &event)) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT: {
                // Shard 1 of 4 gives out 5, 9, 13 and so on. The remainder by 4 is 1 each time,
                // which is how shardOf() finds the way back, and no two shards can give the same
                // id.
                ClientId id = static_cast<ClientId>(index_) + static_cast<ClientId>(count_) * ++nextLocal_;
                event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
                configureLink(event.peer, settings_.silenceTimeoutMs);
                // Widens the window at once when half of it is connected, instead of waiting for
                // the next upkeep while more clients arrive.
                if (2 * host_->connectedPeers >= host_->peerCount) fitPeerWindow();
                peers_.emplace(id, Peer{event.peer, enetNow(), RateGuard(settings_.pingsPerSecond, settings_.pingBurst, clock_())});
                ShardEvent e{ShardEvent::Type::Connected, id, clock_(), {}, peerAddress(event.peer)};
                pendingIn_.push_back(std::move(e));
                break;
            }
            case ENET_EVENT_TYPE_RECEIVE: {
                ClientId id = idOf(event.peer);
                ByteSpan data(event.packet->data, event.packet->dataLength);
                // A peer being closed may still deliver packets after its session was erased;
                // those are dropped here.
                auto known = id ? peers_.find(id) : peers_.end();
                if (known != peers_.end()) {
                    known->second.lastPacket = enetNow();
                    if (takePing(id, data)) {
                        pendingIn_.push_back(ShardEvent{ShardEvent::Type::Ping, id, clock_(), {}, {}});
                    } else {
                        // The bytes are copied because the ENet packet is destroyed below.
                        ShardEvent e{ShardEvent::Type::Packet, id, clock_(), Bytes(data.begin(), data.end()), {}};
                        pendingIn_.push_back(std::move(e));
                    }
                }
                // A received packet belongs to the receiver, so it is freed whether or not its
                // sender was known.
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: {
                ClientId id = idOf(event.peer);
                // The session was already reported as ended, so a second event would count it
                // twice.
                if (!id) break;
                event.peer->data = nullptr;
                // After a close by the core the entry is already gone and this does nothing, but
                // the event still goes out.
                peers_.erase(id);
                pendingIn_.push_back(ShardEvent{ShardEvent::Type::Disconnected, id, clock_(), {}, {}});
                break;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
}

bool EnetIoShard::takePing(ClientId id, ByteSpan packet) {
    // Only a datagram that is one ping and nothing else.
    PacketSplitter split(packet, 64);
    ByteSpan m, more;
    // A second message or trailing garbage sends the whole packet to the core untouched, so no
    // message is answered here and then handled again there.
    if (!split.next(m) || split.next(more) || split.malformed()) return false;
    auto message = decodeClientMessage(m, ProtocolLimits{});
    const Ping* ping = message ? std::get_if<Ping>(&*message) : nullptr;
    if (!ping) return false;
    // handle() has just found this id, so at() cannot throw.
    Peer& peer = peers_.at(id);
    if (!peer.pings.allow(clock_())) return true;  // a flood: unanswered, and the core hears of it
    Bytes reply;
    // The reply returns the client's own time beside the service clock, read here rather than
    // after a trip through the core.
    appendFramedMessage(reply, ServerMessage{Pong{ping->clientTimeMs, clock_()}});
    ENetPacket* p = enet_packet_create(reply.data(), reply.size(), 0);
    // ENet owns the packet once it is queued; only a refused one is still ours to free.
    if (p && enet_peer_send(peer.peer, kUnreliableChannel, p) < 0) enet_packet_destroy(p);
    return true;
}

void EnetIoShard::deliverOutput() {
    {
        std::lock_guard<std::mutex> lock(outMutex_);
        // Swapping keeps the lock brief and lets both vectors reuse their memory.
        sending_.swap(outbound_);
    }
    for (auto& item : sending_) {
        auto it = peers_.find(item.client);
        // The session may have ended while the core was still writing to it; its output is
        // dropped.
        if (it == peers_.end()) continue;
        ENetPeer* peer = it->second.peer;
        if (item.disconnect) {
            // A dead peer must not hold its slot for ENet's long backstop.
            enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, kGoodbyeMs, kGoodbyeMs);
            // The later form lets packets queued earlier go out before the goodbye.
            enet_peer_disconnect_later(peer, static_cast<std::uint32_t>(EnetCloseReason::Kicked));
            // The session ends now, though ENet keeps the slot until the goodbye is done. The peer
            // keeps its id, so the final ENet event still reaches the core.
            peers_.erase(it);
            continue;
        }
        bool reliable = item.delivery == Delivery::Reliable;
        ENetPacket* p = enet_packet_create(item.data.data(), item.data.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (p && enet_peer_send(peer, reliable ? kReliableChannel : kUnreliableChannel, p) < 0)
            enet_packet_destroy(p);
    }
    sending_.clear();
}

// Appends rather than replaces, so one vector can collect from several shards.
void EnetIoShard::takeEvents(std::vector<ShardEvent>& out) {
    std::lock_guard<std::mutex> lock(inMutex_);
    for (auto& e : inbound_) out.push_back(std::move(e));
    inbound_.clear();
}

void EnetIoShard::give(std::vector<ShardOutput>& items) {
    if (items.empty()) return;
    {
        std::lock_guard<std::mutex> lock(outMutex_);
        for (auto& i : items) outbound_.push_back(std::move(i));
    }
    items.clear();
    // Wakes the shard from its socket wait, which could otherwise last until its timeout.
    wake_.notify();
}

// For a shard with its own thread, the stop flag must be set before this call: the wakeup only
// makes the loop look at it. After the join the caller is the sole user of the host. A second call
// finds no host and returns.
void EnetIoShard::stop(std::uint32_t graceMs) {
    wake_.notify();
    if (thread_.joinable()) thread_.join();
    if (!host_) return;
    deliverOutput();
    for (auto& [id, p] : peers_) enet_peer_disconnect(p.peer, static_cast<std::uint32_t>(EnetCloseReason::ServerStopping));
    enet_host_flush(host_);
    if (!clock_) return;  // never ran: nobody to wait for
    double until = clock_() + graceMs;
    ENetEvent event;
    while (!peers_.empty() && clock_() < until) {
        // Waits at most 10 ms at a time so the deadline is checked often. Packets that still
        // arrive are freed unread.
        for (int r = enet_host_service(host_, &event, 10); r > 0; r = enet_host_check_events(host_, &event)) {
            if (event.type == ENET_EVENT_TYPE_DISCONNECT)
                peers_.erase(idOf(event.peer));
            else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
    }
    // Peers that did not answer in time are dropped without waiting further.
    for (auto& [id, p] : peers_) enet_peer_reset(p.peer);
    peers_.clear();
    enet_host_flush(host_);
    destroyHost();
}

}  // namespace st
