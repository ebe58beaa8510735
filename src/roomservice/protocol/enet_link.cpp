#include "roomservice/protocol/enet_link.h"

#include <enet/enet.h>

#include <algorithm>
#include <unordered_map>

namespace st {
namespace {

// ENet's clock wraps: differences are taken as signed.
std::int32_t timeAfter(std::uint32_t later, std::uint32_t earlier) { return static_cast<std::int32_t>(later - earlier); }

// ENet's own timeout only as a backstop, well behind the silence check.
constexpr std::uint32_t kBackstopFactor = 4;
constexpr std::uint32_t kBackstopMinimumMs = 30000;
constexpr std::uint32_t kShortestResendCapMs = 200;

void capResends(ENetList& commands, std::uint32_t cap) {
    for (ENetListIterator it = enet_list_begin(&commands); it != enet_list_end(&commands); it = enet_list_next(it)) {
        auto* command = reinterpret_cast<ENetOutgoingCommand*>(it);
        if (command->roundTripTimeout > cap) command->roundTripTimeout = cap;
    }
}

std::mutex& faultsMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<ENetHost*, std::shared_ptr<LinkFaults>>& faultsByHost() {
    static std::unordered_map<ENetHost*, std::shared_ptr<LinkFaults>> m;
    return m;
}

int ENET_CALLBACK interceptFaults(ENetHost* host, ENetEvent*) {
    std::shared_ptr<LinkFaults> faults;
    {
        std::lock_guard<std::mutex> lock(faultsMutex());
        auto it = faultsByHost().find(host);
        if (it != faultsByHost().end()) faults = it->second;
    }
    return faults && faults->drop() ? 1 : 0;
}

}  // namespace

void configureLink(ENetPeer* peer, std::uint32_t silenceMs) {
    // Never let ENet's throttle drop stream updates on its own.
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    std::uint32_t backstop = std::max(kBackstopMinimumMs, silenceMs * kBackstopFactor);
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT, backstop, backstop);
}

void limitResendBackoff(ENetPeer* peer) {
    if (peer->state != ENET_PEER_STATE_CONNECTED && peer->state != ENET_PEER_STATE_DISCONNECT_LATER &&
        peer->state != ENET_PEER_STATE_ACKNOWLEDGING_CONNECT)
        return;
    // Until an acknowledgement has measured the round trip ENet assumes half
    // a second, doubling from there: a handshake or a first packet lost twice
    // would wait past a short silence limit. Those go again often instead.
    std::uint32_t cap = peer->lastReceiveTime == 0
                            ? kShortestResendCapMs
                            : std::max(kShortestResendCapMs, 2 * (peer->roundTripTime + 4 * peer->roundTripTimeVariance));
    // Sent and waiting for their acknowledgement, and lost ones queued to go again.
    capResends(peer->sentReliableCommands, cap);
    capResends(peer->outgoingCommands, cap);
    if (enet_list_empty(&peer->sentReliableCommands)) return;
    auto* first = static_cast<ENetOutgoingCommand*>(enet_list_front(&peer->sentReliableCommands));
    std::uint32_t due = first->sentTime + first->roundTripTimeout;
    if (timeAfter(peer->nextTimeout, due) > 0) peer->nextTimeout = due;
}

std::uint32_t silenceOf(const ENetPeer* peer, std::uint32_t lastPacketTime, std::uint32_t nowEnet) {
    std::uint32_t heard = peer->lastReceiveTime;
    if (lastPacketTime != 0 && (heard == 0 || timeAfter(lastPacketTime, heard) > 0)) heard = lastPacketTime;
    if (heard == 0) return 0;  // nothing yet: the connect's own deadline applies
    std::int32_t silence = timeAfter(nowEnet, heard);
    return silence > 0 ? static_cast<std::uint32_t>(silence) : 0;
}

std::uint32_t enetNow() { return std::max<std::uint32_t>(enet_time_get(), 1); }

void LinkFaults::setBlocked(bool blocked) {
    std::lock_guard<std::mutex> lock(mutex_);
    blocked_ = blocked;
}

void LinkFaults::setLossShare(double share) {
    std::lock_guard<std::mutex> lock(mutex_);
    loss_ = share;
}

bool LinkFaults::drop() {
    std::lock_guard<std::mutex> lock(mutex_);
    bool d = blocked_ || uniform_(random_) < loss_;
    dropped_ += d;
    ++seen_;
    return d;
}

std::uint64_t LinkFaults::dropped() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return dropped_;
}

std::uint64_t LinkFaults::seen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
}

void attachFaults(ENetHost* host, std::shared_ptr<LinkFaults> faults) {
    if (!host || !faults) return;
    std::lock_guard<std::mutex> lock(faultsMutex());
    faultsByHost()[host] = std::move(faults);
    host->intercept = interceptFaults;
}

void detachFaults(ENetHost* host) {
    if (!host) return;
    std::lock_guard<std::mutex> lock(faultsMutex());
    if (faultsByHost().erase(host)) host->intercept = nullptr;
}

}  // namespace st
