/*
 * Hosts the room service on one or more UDP sockets, either with all work on the calling thread or
 * with one thread per socket. Each round takes the shards' events, feeds them to the service,
 * ticks it and hands its output back to the shards. The service answers through the send and
 * disconnect callbacks, which only fill a queue per shard. Starting must succeed before running,
 * and running ends by stopping the shards.
 */
#include "roomservice/enet/enet_server_host.h"

#include <algorithm>
#include <sstream>
#include <thread>

namespace st {
namespace {
// How often a sleeping core looks at its stop flag.
constexpr double kStopCheckMs = 100;

// The core counts connections per address, not per port.
std::string withoutPort(const std::string& address) {
    // The last colon is the one before the port, so "IP:4000" becomes "IP"; text without a colon
    // passes unchanged.
    auto colon = address.rfind(':');
    return colon == std::string::npos ? address : address.substr(0, colon);
}
}  // namespace

RoomServerHost::RoomServerHost(HostSettings host, ServerSettings service, LogLine log, RoomDirectory* directory)
    : settings_(std::move(host)), server_(service, *this, directory), log_(std::move(log)) {}

RoomServerHost::~RoomServerHost() {
    // Set before stop(), which joins the shard threads and would wait forever on a clear flag.
    // After a finished run() the shards have no host left and stop() returns at once.
    shardsStop_ = true;
    for (auto& s : shards_) s->stop(0);
}

double RoomServerHost::nowMs() {
    // Time counts from the first call. The shards are given this same function, so their event
    // times and the core's ticks can be compared.
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool RoomServerHost::start(std::string& error) {
    // Four I/O threads make 4 shards whatever the socket setting; with one thread, a setting of 2
    // sockets makes 2. The result is kept between 1 and 32.
    int count = std::max(1, std::min(settings_.ioThreads > 1 ? settings_.ioThreads : settings_.sockets, 32));
    ShardSettings s;
    // ENet allows at most 4095 peers per host. Each shard gets the full client limit, since the
    // kernel may spread clients unevenly.
    s.maxPeers = std::min<std::size_t>(settings_.maxClients, 4095);
    s.socketBufferBytes = settings_.socketBufferBytes;
    s.intervalMs = settings_.ioIntervalMs;
    s.silenceTimeoutMs = settings_.silenceTimeoutMs;
    s.incomingFaults = settings_.incomingFaults;
    std::uint16_t port = settings_.port;
    // Claimed before binding, so a second service never takes part of the traffic.
    if (port != 0 && !claim_.claim(port, error)) return false;
    for (int i = 0; i < count; ++i) {
        auto shard = std::make_unique<EnetIoShard>(i, count, s);
        if (!shard->bind(settings_.bindAddress, port, count > 1, error)) {
            // The sockets close before the claim on the port is given up.
            shards_.clear();
            claim_.release();
            return false;
        }
        // The first socket picks the port when any will do; the others share it.
        port = shard->boundPort();
        shards_.push_back(std::move(shard));
        // With port 0 there was nothing to claim until the first socket got its number.
        if (i == 0 && settings_.port == 0 && !claim_.claim(port, error)) {
            shards_.clear();
            return false;
        }
    }
    port_ = port;
    // Indexed by shard number; send() and disconnect() rely on one queue existing for each shard.
    pending_.resize(shards_.size());
    gave_.assign(shards_.size(), 0);
    nextStatsMs_ = nowMs() + settings_.statsIntervalMs;
    return true;
}

void RoomServerHost::run(const std::atomic<bool>& stop) {
    if (settings_.ioThreads <= 1)
        runAlone(stop);
    else
        runThreaded(stop);
    // Last words: what the core still had to say, then goodbye.
    round(nowMs());
    // The last round has to come first, because stop() takes the shards' queued output once and
    // then destroys their hosts.
    shardsStop_ = true;
    for (auto& s : shards_) s->stop(300);
}

void RoomServerHost::runAlone(const std::atomic<bool>& stop) {
    // One thread only: the core reads and sends itself, no hand-over. Each
    // socket is served when it has datagrams or its ENet timers are due.
    std::vector<int> sockets;
    for (auto& s : shards_) {
        s->attach(&RoomServerHost::nowMs);
        sockets.push_back(s->socket());
    }
    std::vector<char> readable, served(shards_.size());
    // Zero is already past, so the first round serves each socket even if none is readable.
    std::vector<double> dueAt(shards_.size(), 0);
    double lastRound = -1e300;
    while (!stop.load(std::memory_order_relaxed)) {
        double now = nowMs();
        double wait = std::clamp(std::min(server_.nextDueMs(), nextStatsMs_) - now, 0.0, kStopCheckMs);
        // The earliest ENet timer of any shard can shorten the wait but not lengthen it. With the
        // core due in 250 ms the line above gives 100, and a shard due in 10 makes it 10.
        for (double at : dueAt) wait = std::min(wait, std::max(0.0, at - now));
        wake_.wait(wait, sockets, readable);
        gatherUntil(lastRound + settings_.tickMs);
        now = lastRound = nowMs();
        for (std::size_t i = 0; i < shards_.size(); ++i) {
            served[i] = readable[i] || now >= dueAt[i];
            if (!served[i]) continue;
            shards_[i]->receive();
            // Asked after reading, so peers that have just connected already shorten the next
            // wait.
            dueAt[i] = now + shards_[i]->waitMs(now);
        }
        round(now);
        // Sending follows the core's round, so answers leave in the round that read the requests.
        // A shard that was not served still sends if the core gave it something.
        for (std::size_t i = 0; i < shards_.size(); ++i)
            if (served[i] || gave_[i]) shards_[i]->send();
        afterRound(now);
    }
}

void RoomServerHost::runThreaded(const std::atomic<bool>& stop) {
    for (auto& s : shards_) s->start(shardsStop_, &RoomServerHost::nowMs, wake_);
    double lastRound = -1e300;
    while (!stop.load(std::memory_order_relaxed)) {
        // Asleep until a shard has events or the core has something due.
        double due = std::min(server_.nextDueMs(), nextStatsMs_);
        // Capped so that a stop flag set during a quiet spell is noticed within about 100 ms.
        wake_.wait(std::clamp(due - nowMs(), 0.0, kStopCheckMs));
        gatherUntil(lastRound + settings_.tickMs);
        double now = lastRound = nowMs();
        round(now);
        afterRound(now);
    }
}

void RoomServerHost::gatherUntil(double ms) {
    // Under load, what comes meanwhile goes in one round.
    double early = ms - nowMs();
    if (early > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(early));
}

// Busy time runs from the start of the round, so waiting and gathering are not counted.
void RoomServerHost::afterRound(double started) {
    times_.busy += nowMs() - started;
    ++times_.rounds;
    if (started >= nextStatsMs_) {
        // Counted from this round rather than from the missed moment, so a long stall brings one
        // line and not a burst.
        nextStatsMs_ = started + settings_.statsIntervalMs;
        say(statsLine());
        times_ = LoopTimes{};
    }
}

// Output made while handling events or ticking collects in pending_ and is handed over at the end,
// one lock per shard. Events keep their order within a shard, but shards are taken one after
// another.
void RoomServerHost::round(double now) {
    events_.clear();
    for (auto& s : shards_) s->takeEvents(events_);
    for (auto& e : events_) {
        switch (e.type) {
            case ShardEvent::Type::Connected:
                say("connect client " + std::to_string(e.client) + " from " + e.address);
                server_.clientConnected(e.client, e.timeMs, withoutPort(e.address));
                break;
            case ShardEvent::Type::Packet: server_.packetReceived(e.client, e.data, e.timeMs); break;
            case ShardEvent::Type::Ping: server_.pingAnswered(e.client, e.timeMs); break;
            case ShardEvent::Type::Disconnected: {
                // Asked before the service hears of the disconnection, which ends the session. An
                // unknown client at this point means the service had closed it earlier.
                bool known = server_.session(e.client) != nullptr;
                server_.clientDisconnected(e.client, e.timeMs);
                say("disconnect client " + std::to_string(e.client) +
                    (!known ? " (closed by the service)" : e.silent ? " (silent too long)" : " (gone)"));
                break;
            }
        }
    }
    server_.tick(now);
    for (std::size_t i = 0; i < shards_.size(); ++i) {
        // Noted before give() empties the queue; runAlone() uses it to decide which shards must
        // send.
        gave_[i] = !pending_[i].empty();
        shards_[i]->give(pending_[i]);
    }
}

void RoomServerHost::send(ClientId client, ByteSpan packet, Delivery delivery) {
    int shard = EnetIoShard::shardOf(client, static_cast<int>(shards_.size()));
    // The bytes are copied because they leave only at the end of the round.
    pending_[static_cast<std::size_t>(shard)].push_back(ShardOutput{client, Bytes(packet.begin(), packet.end()), delivery, false});
}

void RoomServerHost::disconnect(ClientId client) {
    int shard = EnetIoShard::shardOf(client, static_cast<int>(shards_.size()));
    // Goes into the same queue as the client's packets, so it takes effect after those already
    // written.
    pending_[static_cast<std::size_t>(shard)].push_back(ShardOutput{client, {}, Delivery::Reliable, true});
    const ClientSession* s = server_.session(client);
    say("close client " + std::to_string(client) + (s && !s->closeReason.empty() ? ": " + s->closeReason : ""));
}

std::string RoomServerHost::statsLine() const {
    const ServerStats& s = server_.stats();
    std::ostringstream line;
    // The busy share is measured against the configured interval: 1500 ms of work in 10000 shows
    // as 15%. With no rounds it shows 0.
    line << "stats clients=" << server_.clientCount() << " rooms=" << server_.roomCount() << " in=" << s.messagesIn
         << " out=" << s.messagesOut << " dropped=" << s.dropped() << " (malformed=" << s.malformed
         << " over-limit=" << s.overLimit << " refused=" << s.refused << ") cut-off=" << s.offendersDisconnected
         << " core-busy=" << static_cast<int>(times_.rounds ? 100.0 * times_.busy / (settings_.statsIntervalMs) : 0)
         << "%";
    return line.str();
}

}  // namespace st
