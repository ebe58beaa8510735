#pragma once
// How the service and its clients keep an ENet connection. ENet on its own
// keeps a session only while its reliable packets are acknowledged: over a
// lossy link a lost one backs off until ENet gives up, and a live player
// who is still streaming is dropped. Here a connection is judged by silence
// instead: anything heard from the peer counts, and it is gone only after
// hearing nothing for the configured time.
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace st {

// Throttle and timeouts for a peer judged by silence: ENet neither drops
// stream updates on its own nor ends the session before `silenceMs` would.
void configureLink(ENetPeer* peer, std::uint32_t silenceMs);

// ENet doubles the wait before each resend of a lost reliable packet and
// has no ceiling: at 20 % loss a call can wait many seconds, and everything
// sent after it on its channel waits too. This keeps the wait at most twice
// the peer's current retransmission time (never under 200 ms; 200 ms until a
// round trip is measured, the answer to a connect included). It adjusts
// ENet's own bookkeeping of the packets in flight, which its header leaves
// unprotected; call it now and then on the thread that services the host.
void limitResendBackoff(ENetPeer* peer);

// Milliseconds since anything was heard from the peer: its last packet
// (`lastPacketTime`, in ENet's clock, 0 for none yet) or acknowledgement.
std::uint32_t silenceOf(const ENetPeer* peer, std::uint32_t lastPacketTime, std::uint32_t nowEnet);

// ENet's clock, in which the times above are kept.
std::uint32_t enetNow();

// A lossy or broken link for tests: drops a seeded share of the datagrams a
// host receives, or all of them while blocked.
class LinkFaults {
public:
    LinkFaults(double lossShare, std::uint64_t seed) : loss_(lossShare), random_(seed) {}
    void setBlocked(bool blocked);
    void setLossShare(double share);
    // Decides for one received datagram.
    bool drop();
    std::uint64_t dropped() const;
    std::uint64_t seen() const;  // every datagram decided, dropped or not

private:
    mutable std::mutex mutex_;
    double loss_;
    bool blocked_ = false;
    std::mt19937_64 random_;
    std::uniform_real_distribution<double> uniform_{0.0, 1.0};
    std::uint64_t dropped_ = 0;
    std::uint64_t seen_ = 0;
};

// Puts the faults on what `host` receives, until detached. Detach before
// destroying the host.
void attachFaults(ENetHost* host, std::shared_ptr<LinkFaults> faults);
void detachFaults(ENetHost* host);

}  // namespace st
