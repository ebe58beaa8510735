/*
 * Puts a relay under load with rooms of bot players and measures delivery and delay. runLoad runs
 * the load here or in forked children; either way the rooms are split among Workers, each driving
 * its bots on one thread with ENet. The coordinating thread moves a shared phase forward, and the
 * workers read it to decide what to send and which messages count. A sender notes each message in
 * its SentLog, and receivers in the same Worker look the number up there, so one clock times both
 * ends. Counts and histograms are merged after the threads or children finish, and percentiles are
 * taken from the merged buckets.
 */
#include "load_client.h"
#include "send_schedule.h"

#include <enet/enet.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "roomservice/protocol/codec.h"
#include "roomservice/protocol/enet_link.h"
#include "roomservice/protocol/enet_wire.h"

namespace st {
namespace {

using Clock = std::chrono::steady_clock;

// runInThisProcess moves this forward and the workers only read it. Bots send in Warmup and
// Measure, but only messages sent in Measure are counted; Drain still receives late ones, and Done
// ends the worker loops. An idle load skips Warmup.
enum class Phase : int { Setup, Warmup, Measure, Drain, Done };

// The bare relay's packets: join a room, then updates the relay copies to
// the room's other peers unchanged.
constexpr std::uint8_t kBareJoin = 0xB1;
// Layout: this marker, the sender's seat in byte 1, the sequence number in bytes 2 to 5, then
// zeros.
constexpr std::uint8_t kBareUpdate = 0xB2;
// Carries no number or sender, so receivers can count such calls but not time them.
constexpr std::uint8_t kBareCall = 0xB3;

// Latencies in 10 µs buckets up to one second.
class Histogram {
public:
    Histogram() : buckets_(100000, 0) {}
    void add(double ms) {
        // A delay of 0.237 ms gives 23.7 and lands in bucket 23. Negative times are raised to 0
        // first, because converting a negative double to an unsigned type is undefined; anything
        // from one second up shares the last bucket, and only max_ keeps its true value.
        std::size_t b = static_cast<std::size_t>(std::max(0.0, ms) * 100);
        ++buckets_[std::min(b, buckets_.size() - 1)];
        ++count_;
        max_ = std::max(max_, ms);
    }
    void merge(const Histogram& o) {
        for (std::size_t i = 0; i < buckets_.size(); ++i) buckets_[i] += o.buckets_[i];
        count_ += o.count_;
        max_ = std::max(max_, o.max_);
    }
    // Walks the buckets until more than p of the samples are behind it and returns the middle of
    // that bucket, so a hit in bucket 23 reads as 0.235 ms. With 4 samples and p = 0.5, want is 2
    // and the third smallest sample decides. An empty histogram gives 0.
    double percentile(double p) const {
        if (count_ == 0) return 0;
        std::uint64_t want = static_cast<std::uint64_t>(p * static_cast<double>(count_));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < buckets_.size(); ++i) {
            seen += buckets_[i];
            if (seen > want) return (static_cast<double>(i) + 0.5) / 100.0;
        }
        // Reached when no running total exceeds want, as with p = 1.
        return max_;
    }
    double max() const { return max_; }
    const std::vector<std::uint64_t>& buckets() const { return buckets_; }
    // Takes bare buckets, as a child process sends them. The sample count is rebuilt from the
    // buckets, while the maximum has to be passed in because the last bucket does not show how
    // long its samples took.
    void mergeBuckets(const std::vector<std::uint64_t>& b, double max) {
        for (std::size_t i = 0; i < b.size() && i < buckets_.size(); ++i) {
            buckets_[i] += b[i];
            count_ += b[i];
        }
        max_ = std::max(max_, max);
    }

private:
    std::vector<std::uint64_t> buckets_;
    std::uint64_t count_ = 0;
    double max_ = 0;
};

struct Shared {
    // A reference, so the options must outlive the workers. It stays the first member because
    // runInThisProcess initialises Shared with the options alone.
    const LoadOptions& options;
    // One origin for all workers, so that nowMs values taken on different threads can be compared.
    Clock::time_point start = Clock::now();
    std::atomic<int> phase{static_cast<int>(Phase::Setup)};
    std::atomic<int> ready{0};    // clients that got into their room
    std::atomic<int> reached{0};  // clients the service welcomed
    // Counts across all workers, so each host for bad seats gets its own offset from badPortBase.
    std::atomic<int> nextBadPort{0};
    double nowMs() const { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }
};

// What a bot sent, by sequence number, for matching what the others receive.
struct SentLog {
    // The log is a ring: number 130 goes into slot 2 and replaces number 2. If number 2 arrives
    // after that, its slot holds another number and it is treated as not measured. At 10 messages
    // a second the ring reaches back 12.8 seconds.
    static constexpr std::size_t kSlots = 128;
    std::uint32_t next = 0;
    std::array<double, kSlots> at{};
    std::array<std::uint32_t, kSlots> seq{};
    std::array<bool, kSlots> measured{};
    std::uint32_t add(double now, bool isMeasured) {
        // Numbers start at 1. The zeroed slots cannot pass for a sent message, since their
        // measured flag is false.
        std::uint32_t n = ++next;
        std::size_t slot = n % kSlots;
        seq[slot] = n;
        at[slot] = now;
        measured[slot] = isMeasured;
        return n;
    }
    // When a measured message of that number was sent, or a negative time.
    double sentAt(std::uint32_t n) const {
        // Both checks are needed: the slot may have been reused by a later number, or the message
        // may have been sent during warmup.
        std::size_t slot = n % kSlots;
        return seq[slot] == n && measured[slot] ? at[slot] : -1;
    }
};

struct Bot {
    // Waiting: for its next connection attempt (at retryAt).
    enum class Stage { Waiting, Connecting, AwaitingWelcome, Lobby, Joining, Ready, Lost };
    // Borrowed from Worker::hosts_, and shared with the other bots of the same socket.
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    int room = 0;  // within the worker
    int seat = 0;
    Stage stage = Stage::Waiting;
    // The id under which the others see this bot's messages; senderOf finds the sender by it.
    std::int32_t view = 0;
    std::int32_t actor = 0;
    std::string ticket;     // to rejoin its room
    bool rejoining = false;
    bool everReady = false;
    std::uint32_t lastPacket = 0;  // ENet time
    // Milliseconds on the Shared clock, unlike lastPacket. While a bot is connecting, retryAt
    // still holds the time the attempt fell due, and act counts the attempt's time limit from it.
    double nextSend = 0, nextCall = 0, retryAt = 0;
    SentLog streams, calls;
    std::vector<std::int64_t> lastCallFrom;  // by the sender's seat
    std::string name;
};

// Runs whole rooms on one thread. Bots, hosts and results belong to that thread while run is
// going, so they need no locks; the coordinating thread reads the results after joining it.
class Worker {
public:
    Worker(Shared& shared, int firstRoom, int roomCount) : shared_(shared), o_(shared.options), firstRoom_(firstRoom) {
        int players = o_.playersPerRoom;
        // Sized once here and not resized later, because the ENet peers and the host groups keep
        // pointers to the elements. Bots lie room by room: with 4 players, room 2 seat 1 is
        // element 9.
        bots_.resize(static_cast<std::size_t>(roomCount * players));
        roomOpen_.assign(static_cast<std::size_t>(roomCount), false);
        for (int r = 0; r < roomCount; ++r)
            for (int s = 0; s < players; ++s) {
                Bot& b = bots_[static_cast<std::size_t>(r * players + s)];
                b.room = r;
                b.seat = s;
                b.name = "bot " + std::to_string(firstRoom + r) + "." + std::to_string(s);
                // -1 lies below any sent number, so a sender's first call is neither a duplicate
                // nor out of order.
                b.lastCallFrom.assign(static_cast<std::size_t>(players), -1);
            }
    }
    ~Worker() {
        for (ENetHost* h : hosts_) enet_host_destroy(h);
    }

    // Each pass waits up to 1 ms for traffic, handles what came in, looks after the links, lets
    // due bots act, and flushes. Phase::Done, set by the coordinating thread, ends the loop.
    void run() {
        enet_address_set_host(&address_, o_.host.c_str());
        address_.port = o_.port;
        // Several sockets a thread: a service spreading its clients over
        // sockets (by address and port) then sees many, as with real players.
        std::vector<Bot*> good, bad;
        // Bad seats get sockets of their own, so that one socket never carries both kinds of
        // traffic. With badSeat -1 all bots are in the good group.
        for (Bot& b : bots_) (b.seat == o_.badSeat ? bad : good).push_back(&b);
        openHosts(good, false);
        openHosts(bad, true);
        std::vector<pollfd> fds;
        for (ENetHost* h : hosts_) fds.push_back(pollfd{h->socket, POLLIN, 0});
        double nextUpkeep = 0;
        while (phase() != Phase::Done) {
            poll(fds.data(), fds.size(), 1);
            for (ENetHost* h : hosts_) {
                ENetEvent e;
                // enet_host_service does the socket work and returns the first event;
                // enet_host_check_events then hands out the events already queued without touching
                // the socket again.
                for (int r = enet_host_service(h, &e, 0); r > 0; r = enet_host_check_events(h, &e)) handle(e);
            }
            double now = shared_.nowMs();
            if (now >= nextUpkeep) {
                nextUpkeep = now + kUpkeepMs;
                keepLinks(now);
            }
            act(now);
            // Sends what act has just queued. Otherwise it would wait for the next pass and that
            // wait would be counted as latency.
            for (ENetHost* h : hosts_) enet_host_flush(h);
        }
        // Tells the service at once that the bots are leaving, so it need not wait for them to
        // time out.
        for (Bot& b : bots_)
            if (b.peer) enet_peer_disconnect_now(b.peer, 0);
        for (ENetHost* h : hosts_) enet_host_flush(h);
    }

    Histogram latency, callLatency, cleanLatency;
    LoadCounts n;

private:
    static constexpr double kRetryMs = 1000;
    static constexpr double kUpkeepMs = 50;

    // Relaxed order is enough, because the phase guards no other data; results are handed over by
    // joining the thread.
    Phase phase() const { return static_cast<Phase>(shared_.phase.load(std::memory_order_relaxed)); }
    std::string roomName(int room) const { return "bot room " + std::to_string(firstRoom_ + room); }
    Bot& bot(int room, int seat) { return bots_[static_cast<std::size_t>(room * o_.playersPerRoom + seat)]; }

    // Gives each group of up to kPeersPerHost bots one socket: 100 bots get hosts for 40, 40 and
    // 20. Each host has exactly as many peer slots as bots, so an old peer must be released before
    // its bot can connect again.
    void openHosts(const std::vector<Bot*>& bots, bool bad) {
        for (std::size_t first = 0; first < bots.size(); first += kPeersPerHost) {
            std::size_t count = std::min(kPeersPerHost, bots.size() - first);
            ENetAddress own{};
            own.host = ENET_HOST_ANY;
            // Only bad hosts are bound to a chosen port; the others pass no address and the system
            // picks one.
            if (bad) own.port = static_cast<std::uint16_t>(o_.badPortBase + shared_.nextBadPort.fetch_add(1));
            ENetHost* host = enet_host_create(bad ? &own : nullptr, count, kChannels, 0, 0);
            for (std::size_t i = first; i < first + count; ++i) {
                bots[i]->host = host;
                // Without a host a bot can never connect. Lost keeps act from trying, and every
                // bot of the group is counted as an error.
                if (!host) bots[i]->stage = Bot::Stage::Lost;
            }
            if (!host) {
                n.errors += count;
                continue;
            }
            // Ask for 1 MiB each way, so that bursts for up to 40 bots are less likely to be
            // dropped in this process and blamed on the service.
            enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 1 << 20);
            enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 1 << 20);
            hosts_.push_back(host);
        }
    }

    // True when neither end is the bad seat. Without a bad seat it is false, so the clean counts
    // stay zero.
    bool clean(const Bot& a, const Bot& b) const { return o_.badSeat >= 0 && a.seat != o_.badSeat && b.seat != o_.badSeat; }

    void send(Bot& b, const Bytes& packet, bool reliable) {
        ENetPacket* p = enet_packet_create(packet.data(), packet.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // A successful enet_peer_send takes over the packet; after a failed one it is still ours
        // and would leak.
        if (enet_peer_send(b.peer, reliable ? kReliableChannel : kUnreliableChannel, p) < 0) enet_packet_destroy(p);
    }
    template <class M>
    void sendMessage(Bot& b, const M& m, bool reliable = true) {
        Bytes packet;
        appendFramedMessage(packet, ClientMessage{m});
        send(b, packet, reliable);
    }

    void connect(Bot& b) {
        ENetAddress to = address_;
        int room = firstRoom_ + b.room;
        // Picks by the global room number, so the choice does not depend on which worker or
        // process runs the room. With three ports, room 7 goes to ports[1].
        if (!o_.ports.empty()) to.port = o_.ports[static_cast<std::size_t>(room) % o_.ports.size()];
        b.peer = enet_host_connect(b.host, &to, kChannels, 0);
        if (!b.peer) {
            b.retryAt = shared_.nowMs() + kRetryMs;
            return;
        }
        // How handle gets from an ENet event back to the bot.
        b.peer->data = &b;
        b.stage = Bot::Stage::Connecting;
    }

    // The connection is gone: one not yet welcomed is tried again, one that
    // was in its room is restored into it while the room keeps the player.
    void connectionEnded(Bot& b) {
        // Later events of the old peer then find no bot, and handle drops them.
        if (b.peer) b.peer->data = nullptr;
        b.peer = nullptr;
        // Must be read before the stage is overwritten below.
        bool wasIn = b.stage == Bot::Stage::Ready;
        if (wasIn) {
            ++n.sessionsDropped;
            // Restoring needs a ticket and a room that holds the place for some time; bare and
            // idle bots have no room to come back to. The flag stays set over failed attempts
            // until the service answers the rejoin.
            if (!o_.bare && !o_.idle && !b.ticket.empty() && o_.playerTtlMs > 0) b.rejoining = true;
        }
        bool tryAgain = b.rejoining || (!b.everReady && b.stage != Bot::Stage::Ready);
        b.stage = tryAgain && phase() != Phase::Done ? Bot::Stage::Waiting : Bot::Stage::Lost;
        // A bot dropped from its room tries again at once, as its place is held only for
        // playerTtlMs; others wait a second.
        b.retryAt = shared_.nowMs() + (wasIn ? 0 : kRetryMs);
    }

    void becomeReady(Bot& b) {
        b.stage = Bot::Stage::Ready;
        // After a rejoin only the stage changes. The send schedule goes on, and the shared count
        // stays one per client however often it returns.
        if (b.everReady) return;
        b.everReady = true;
        double now = shared_.nowMs();
        // Spread the players over the period so they do not all send at once.
        b.nextSend = now + (1000.0 / o_.rate) * sendPhase(firstRoom_ + b.room, b.seat);
        // Spreads the first calls in steps of a hundredth of the interval. Seat 2 of the worker's
        // room 3 gives 62 + 51 = 113, so 13: with a 5 second interval its first call is due after
        // 650 ms.
        b.nextCall = now + o_.callIntervalSeconds * 1000.0 * ((b.seat * 31 + b.room * 17) % 100) / 100.0;
        shared_.ready.fetch_add(1);
    }

    void handle(ENetEvent& e) {
        Bot* b = e.peer ? static_cast<Bot*>(e.peer->data) : nullptr;
        if (!b) {
            // The receiver of an event owns its packet, even when no bot wants it.
            if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
            return;
        }
        switch (e.type) {
            case ENET_EVENT_TYPE_CONNECT:
                configureLink(e.peer, static_cast<std::uint32_t>(o_.timeoutMs));
                // Starts the silence count afresh; the old value may date from the previous
                // connection.
                b->lastPacket = enetNow();
                // The bare relay sends no welcome and confirms no join, so a connected bot counts
                // as reached and ready right away.
                if (o_.bare) {
                    Bytes join(5, 0);
                    join[0] = kBareJoin;
                    std::uint32_t room = static_cast<std::uint32_t>(firstRoom_ + b->room);
                    std::memcpy(&join[1], &room, 4);
                    send(*b, join, true);
                    b->view = b->seat + 1;
                    shared_.reached.fetch_add(1);
                    becomeReady(*b);
                } else {
                    b->stage = Bot::Stage::AwaitingWelcome;
                    sendMessage(*b, Hello{kProtocolVersion, o_.gameVersion, b->name});
                    // Sent without waiting for the welcome. Both messages go over the same
                    // reliable channel, so the service gets the hello first.
                    if (b->rejoining) sendMessage(*b, RejoinRoom{roomName(b->room), b->actor, b->ticket});
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                b->lastPacket = enetNow();
                o_.bare ? onBarePacket(*b, e.packet) : onPacket(*b, e.packet);
                // The packet handlers only borrow the data, so they must not keep spans into it.
                enet_packet_destroy(e.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (phase() != Phase::Done) connectionEnded(*b);
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }

    // One packet may hold several messages. One that fails to decode counts as an error and the
    // loop goes on with the next; damaged framing is checked once after the loop.
    void onPacket(Bot& b, ENetPacket* packet) {
        static const ProtocolLimits limits = ProtocolLimits::forServerMessages();
        PacketSplitter split(ByteSpan(packet->data, packet->dataLength), limits.maxMessageBytes);
        ByteSpan bytes;
        while (split.next(bytes)) {
            auto m = decodeServerMessage(bytes, limits);
            if (!m) {
                ++n.errors;
                continue;
            }
            if (auto* batch = std::get_if<StreamBatch>(&*m)) {
                for (const auto& u : batch->updates) onUpdate(b, u);
            } else if (auto* call = std::get_if<RemoteCallEvent>(&*m)) {
                onCall(b, *call);
            } else if (std::holds_alternative<Welcome>(*m)) {
                onWelcome(b);
            } else if (auto* joined = std::get_if<JoinedRoom>(&*m)) {
                onJoined(b, *joined);
            } else if (auto* failed = std::get_if<OperationFailed>(&*m)) {
                // The player's place is gone. Lost is final here: act neither sends for such a bot
                // nor connects it again.
                if (failed->op == Operation::RejoinRoom) {
                    ++n.rejoinsFailed;
                    b.rejoining = false;
                    b.stage = Bot::Stage::Lost;
                } else if (failed->op == Operation::JoinRoom && failed->code == FailureCode::RoomNotFound) {
                    // Back in the lobby, the bot is picked up by act, which sends the join again
                    // after 200 ms.
                    b.stage = Bot::Stage::Lobby;
                    b.retryAt = shared_.nowMs() + 200;
                } else {
                    ++n.errors;
                }
            } else if (std::holds_alternative<Refused>(*m)) {
                ++n.errors;
            }
        }
        if (split.malformed()) ++n.errors;
    }

    void onWelcome(Bot& b) {
        if (b.stage != Bot::Stage::AwaitingWelcome) return;
        b.stage = Bot::Stage::Lobby;
        if (!b.everReady && !b.rejoining) shared_.reached.fetch_add(1);
        // The bot waits in the lobby for the answer to its rejoin, and act sends no ordinary join
        // while rejoining is set.
        if (b.rejoining) return;  // its rejoin went with the hello
        if (o_.idle) return becomeReady(b);
        // Seat 0 creates the room. The other seats stay in the lobby until onJoined marks the room
        // open.
        if (b.seat == 0) {
            RoomOptions options;
            options.maxPlayers = o_.playersPerRoom;
            options.playerTtlMs = o_.playerTtlMs;
            options.properties = {{"MapName", NetValue("Hra")}, {"RoundDuration", NetValue(300)}, {"GameMode", NetValue("DM")}};
            options.listedProperties = {"MapName"};
            sendMessage(b, CreateRoom{roomName(b.room), options});
            b.stage = Bot::Stage::Joining;
        }
    }

    void onJoined(Bot& b, const JoinedRoom& joined) {
        b.ticket = joined.rejoinTicket;
        // Actor and view stay as they were, so the others still recognise this bot's messages by
        // its view, and no second creature is made.
        if (joined.rejoined) {
            b.rejoining = false;
            ++n.rejoined;
            return becomeReady(b);  // same actor, its creature kept
        }
        b.actor = joined.localActor;
        b.view = joined.localActor * kViewIdsPerActor + 1;
        // The names repeat after eight seats: seat 9 gives 9 % 8 + 1 = 2, so Spider2.
        sendMessage(b, Instantiate{b.view, 1, "Spider" + std::to_string(b.seat % 8 + 1), {}, {}, 0});
        // Set once the service has confirmed seat 0's own join; act holds back the other seats'
        // joins until then.
        if (b.seat == 0) roomOpen_[static_cast<std::size_t>(b.room)] = true;
        becomeReady(b);
    }

    // Searches the receiver's own room, which lies wholly in this worker. The receiver itself is
    // left out, so a message that comes back to its sender is not counted as a delivery.
    Bot* senderOf(const Bot& receiver, std::int32_t view) {
        for (int s = 0; s < o_.playersPerRoom; ++s) {
            Bot& sender = bot(receiver.room, s);
            if (sender.view == view && &sender != &receiver) return &sender;
        }
        return nullptr;
    }

    void onUpdate(Bot& receiver, const StreamUpdate& u) {
        if (u.values.empty()) return;
        const NetVec3* pos = u.values[0].get<NetVec3>();
        Bot* sender = pos ? senderOf(receiver, u.viewId) : nullptr;
        if (!sender) return;
        // sendUpdate puts the sequence number into the x coordinate. A float holds whole numbers
        // exactly up to 16,777,216, far more than a bot sends at ordinary rates.
        double delay = record(sender->streams, static_cast<std::uint32_t>(pos->x), n.streamsReceived, latency);
        if (delay >= 0 && clean(*sender, receiver)) {
            ++n.cleanReceived;
            cleanLatency.add(delay);
        }
    }

    void onCall(Bot& receiver, const RemoteCallEvent& call) {
        Bot* sender = senderOf(receiver, call.viewId);
        const std::int32_t* seq = !call.args.empty() ? call.args.back().get<std::int32_t>() : nullptr;
        if (!sender || !seq) return;
        // The highest number seen from this sender. If 1, 3, 2, 3 arrive, the 2 is counted as out
        // of order but still recorded, and the second 3 equals the highest and is dropped as a
        // duplicate.
        std::int64_t& last = receiver.lastCallFrom[static_cast<std::size_t>(sender->seat)];
        if (*seq == last) {
            ++n.callsDuplicated;
            return;
        }
        if (*seq < last) ++n.callsOutOfOrder;
        // Taking the larger value keeps a late call from lowering the mark, which would make the
        // calls after it look in order.
        last = std::max<std::int64_t>(last, *seq);
        record(sender->calls, static_cast<std::uint32_t>(*seq), n.callsReceived, callLatency);
    }

    void onBarePacket(Bot& receiver, ENetPacket* packet) {
        if (packet->dataLength < 6) return;
        if (packet->data[0] == kBareCall) {
            // With no number to look up, the phase at arrival decides whether the call counts.
            if (phase() == Phase::Measure) ++n.callsReceived;
            return;
        }
        if (packet->data[0] != kBareUpdate) return;
        int seat = packet->data[1];
        std::uint32_t seq;
        std::memcpy(&seq, packet->data + 2, 4);
        // The seat comes from the packet and is used as an index below, so one beyond the room
        // must be dropped here.
        if (seat >= o_.playersPerRoom || seat == receiver.seat) return;
        record(bot(receiver.room, seat).streams, seq, n.streamsReceived, latency);
    }

    // The time it took, or a negative one for a message not measured.
    double record(const SentLog& log, std::uint32_t seq, std::uint64_t& count, Histogram& times) {
        // What counts is the phase at sending: a message from warmup is ignored even if it arrives
        // during Measure, and a measured one still counts if it arrives during Drain.
        double at = log.sentAt(seq);
        if (at < 0) return -1;
        ++count;
        times.add(shared_.nowMs() - at);
        return shared_.nowMs() - at;
    }

    // Bots gone silent are lost; the others get their resends prompt.
    void keepLinks(double now) {
        std::uint32_t enet = enetNow();
        for (Bot& b : bots_) {
            // A connecting bot has not heard from its new connection yet, so lastPacket would make
            // it look silent.
            if (!b.peer || (b.stage == Bot::Stage::Connecting)) continue;
            if (silenceOf(b.peer, b.lastPacket, enet) >= o_.timeoutMs) {
                // This ENet call raises no disconnect event, so connectionEnded has to be called
                // by hand.
                enet_peer_disconnect_now(b.peer, 0);
                connectionEnded(b);
                continue;
            }
            limitResendBackoff(b.peer);
        }
        (void)now;
    }

    // Takes each bot one step further: connect when due, give up a slow first connection, join an
    // open room, then send. The checks run in this order, so a bot can pass several in one call.
    void act(double now) {
        Phase p = phase();
        bool sending = p == Phase::Warmup || p == Phase::Measure;
        for (Bot& b : bots_) {
            if (b.stage == Bot::Stage::Waiting && now >= b.retryAt && b.host) connect(b);
            // ENet sends no event for a reset peer, so the bot goes back to Waiting here. The
            // reset also frees the peer slot that the next attempt needs.
            if (b.stage == Bot::Stage::Connecting && !b.everReady && now >= b.retryAt + kConnectAttemptMs) {
                // No answer to this attempt: a fresh one.
                enet_peer_reset(b.peer);
                b.peer = nullptr;
                b.stage = Bot::Stage::Waiting;
                b.retryAt = now;
            }
            if (b.stage == Bot::Stage::Lobby && !o_.idle && !b.rejoining && b.seat > 0 &&
                roomOpen_[static_cast<std::size_t>(b.room)] && now >= b.retryAt) {
                sendMessage(b, JoinRoom{roomName(b.room)});
                b.stage = Bot::Stage::Joining;
            }
            // Nothing is sent before Warmup or during Drain, so early clients do not load the
            // service while others connect.
            if (b.stage != Bot::Stage::Ready || !sending || o_.idle) continue;
            // What falls due while a bot was held up is not sent in a burst later.
            if (now >= b.nextSend) {
                b.nextSend = nextSendAfter(b.nextSend, now, 1000.0 / o_.rate);
                sendUpdate(b, now, p == Phase::Measure);
            }
            if (now >= b.nextCall) {
                b.nextCall = nextSendAfter(b.nextCall, now, o_.callIntervalSeconds * 1000.0);
                sendCall(b, now, p == Phase::Measure);
            }
        }
    }

    // Logs the update before sending it, so that any receiver can look it up, and keeps the books
    // of what should arrive.
    void sendUpdate(Bot& b, double now, bool measured) {
        std::uint32_t seq = b.streams.add(now, measured);
        if (measured) {
            ++n.streamsSent;
            // With 4 players each update should reach 3 others; if one of them is the bad seat, 2
            // of those deliveries are clean. An update from the bad seat adds nothing to
            // cleanExpected.
            n.streamsExpected += static_cast<std::uint64_t>(o_.playersPerRoom - 1);
            if (o_.badSeat >= 0 && b.seat != o_.badSeat) n.cleanExpected += static_cast<std::uint64_t>(o_.playersPerRoom - 2);
        }
        if (o_.bare) {
            Bytes packet(92, 0);
            packet[0] = kBareUpdate;
            packet[1] = static_cast<std::uint8_t>(b.seat);
            std::memcpy(&packet[2], &seq, 4);
            send(b, packet, false);
            return;
        }
        // The player stream: pose, name, look target pose, team.
        NetVec3 pos{static_cast<float>(seq), static_cast<float>(b.seat), 0};
        StreamBatch batch{{{b.view,
                            {NetValue(pos), NetValue(NetQuat{0, 0.38f, 0, 0.92f}), NetValue(b.name),
                             NetValue(NetVec3{1, 2, 3}), NetValue(NetQuat{0, 0, 0, 1}), NetValue("TEAM A")}}}};
        // Sent unreliably: lost updates are not sent again, and the stream delivery figure shows
        // them.
        sendMessage(b, batch, false);
    }

    void sendCall(Bot& b, double now, bool measured) {
        std::uint32_t seq = b.calls.add(now, measured);
        if (measured) {
            ++n.callsSent;
            n.callsExpected += static_cast<std::uint64_t>(o_.playersPerRoom - 1);
        }
        // The number logged above is not put into the packet, so bare calls are counted without
        // latency or order.
        if (o_.bare) {
            Bytes packet(40, 0);
            packet[0] = kBareCall;
            send(b, packet, true);
            return;
        }
        // The kill feed's call, numbered last so loss and order can be counted.
        sendMessage(b, RemoteCall{b.view, "networkAddMessage", RpcTarget::Others, false,
                                  {NetValue(b.name), NetValue(""), NetValue("connected"), NetValue(""),
                                   NetValue(static_cast<std::int32_t>(seq))}});
    }

    static constexpr std::size_t kPeersPerHost = 40;
    static constexpr double kConnectAttemptMs = 5000;
    Shared& shared_;
    const LoadOptions& o_;
    int firstRoom_;
    ENetAddress address_{};
    std::vector<ENetHost*> hosts_;
    // ENet peers hold raw pointers to these elements.
    std::vector<Bot> bots_;
    std::vector<bool> roomOpen_;
};

void setTimes(LoadReport& r, const Histogram& streams, const Histogram& calls, const Histogram& clean) {
    r.latencyP50Ms = streams.percentile(0.50);
    r.latencyP99Ms = streams.percentile(0.99);
    r.latencyMaxMs = streams.max();
    // The raw buckets go along with the percentiles, because percentiles of several reports cannot
    // be combined afterwards.
    r.latencyBuckets = streams.buckets();
    r.callP50Ms = calls.percentile(0.50);
    r.callP99Ms = calls.percentile(0.99);
    r.callMaxMs = calls.max();
    r.callBuckets = calls.buckets();
    r.cleanP50Ms = clean.percentile(0.50);
    r.cleanP99Ms = clean.percentile(0.99);
    r.cleanMaxMs = clean.max();
    r.cleanBuckets = clean.buckets();
}

LoadReport runInThisProcess(const LoadOptions& options) {
    LoadReport report;
    if (!ensureEnetInitialized()) {
        report.errors = 1;
        return report;
    }
    Shared shared{options};
    // No more threads than rooms, as a room is not split, and at least one.
    int threads = std::max(1, std::min(options.threads, options.rooms));
    // Whole rooms per worker, so a room's players time each other on one thread.
    std::vector<std::unique_ptr<Worker>> workers;
    int room = options.firstRoom;
    for (int t = 0; t < threads; ++t) {
        // The first workers take the remainder: 10 rooms on 4 threads become 3, 3, 2 and 2.
        int count = options.rooms / threads + (t < options.rooms % threads ? 1 : 0);
        workers.push_back(std::make_unique<Worker>(shared, room, count));
        room += count;
    }
    report.clients = options.rooms * options.playersPerRoom;
    std::vector<std::thread> running;
    // The lambda refers to the element inside workers, so that vector must not change until the
    // threads are joined.
    for (auto& w : workers) running.emplace_back([&w] { w->run(); });

    auto sleepMs = [](double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); };
    double deadline = shared.nowMs() + options.connectTimeoutSeconds * 1000;
    double nextProgress = shared.nowMs() + 2000;
    // Ends early once all clients are ready. At the deadline the load goes on with those that are,
    // unless the service welcomed none.
    while (shared.ready.load() < report.clients && shared.nowMs() < deadline) {
        sleepMs(10);
        if (options.onProgress && shared.nowMs() >= nextProgress) {
            nextProgress += 2000;
            options.onProgress(shared.ready.load(), report.clients);
        }
    }
    report.ready = shared.ready.load();
    report.reached = shared.reached.load();
    auto tell = [&](const char* phase) {
        if (options.onPhase) options.onPhase(phase);
    };
    // In a child process this call blocks until the parent gives the word, which is why the warmup
    // starts after it.
    tell(report.unreachable() ? "unreachable" : "ready");

    if (!report.unreachable()) {
        if (!options.idle) {
            shared.phase = static_cast<int>(Phase::Warmup);
            sleepMs(options.warmupSeconds * 1000);
        }
        tell("measuring");
        shared.phase = static_cast<int>(Phase::Measure);
        double measureStart = shared.nowMs();
        sleepMs(options.seconds * 1000);
        // Uses the time that really passed, since a sleep may overrun and the rates are divided by
        // it.
        report.seconds = (shared.nowMs() - measureStart) / 1000.0;
        tell("measured");
        shared.phase = static_cast<int>(Phase::Drain);
        // Sending has stopped, but the workers still receive, so messages under way at the end of
        // the window are not taken for lost.
        sleepMs(options.drainSeconds * 1000);
    }
    shared.phase = static_cast<int>(Phase::Done);
    // The histograms and counts are read without locks below, so every worker must have ended
    // first.
    for (auto& t : running) t.join();

    Histogram all, calls, cleanTimes;
    for (auto& w : workers) {
        all.merge(w->latency);
        calls.merge(w->callLatency);
        cleanTimes.merge(w->cleanLatency);
        report += w->n;
    }
    setTimes(report, all, calls, cleanTimes);
    return report;
}

// --- several processes: each runs a share of the rooms; they start their
// load together on the parent's word and send back their counts.

bool writeAll(int fd, const void* data, std::size_t n) {
    // A pipe may take only part of the data at a time, so the loop goes on from where the last
    // write stopped.
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}
bool readAll(int fd, void* data, std::size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        // Returns 0 once the other end is closed, so a child that died gives false.
        ssize_t r = read(fd, p, n);
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

// What a process sends back besides its histograms.
struct Counts {
    // The struct crosses the pipe as raw bytes. That works because the child is a fork of the same
    // program, and as long as the struct holds plain numbers and no pointers or containers.
    LoadCounts n;
    std::int64_t clients, ready, reached;
    double seconds, maxMs, callMaxMs, cleanMaxMs;
};

LoadReport runInProcesses(const LoadOptions& options) {
    // Every process gets at least one room.
    int n = std::min(options.processes, options.rooms);
    struct Child {
        pid_t pid;
        int toChild, fromChild;
        char state;  // 'R' ready, 'U' reached nothing
    };
    std::vector<Child> children;
    int room = options.firstRoom;
    for (int k = 0; k < n; ++k) {
        // Same split as for threads: 10 rooms in 3 processes become 4, 3 and 3.
        int rooms = options.rooms / n + (k < options.rooms % n ? 1 : 0);
        int down[2], up[2];
        if (pipe(down) != 0 || pipe(up) != 0) break;
        // Forks before this function starts any threads; each child sets up its own workers and
        // sockets.
        pid_t pid = fork();
        if (pid == 0) {
            close(down[1]);
            close(up[0]);
            LoadOptions mine = options;
            mine.processes = 1;
            // Numbering goes on from child to child, so room names do not clash on the service.
            mine.firstRoom = room;
            mine.rooms = rooms;
            // The thread count is for the whole load: 8 threads over 3 processes give 2 each.
            mine.threads = std::max(1, options.threads / n);
            mine.onProgress = nullptr;
            // A process needs fewer such ports than it has rooms.
            if (options.badSeat >= 0) mine.badPortBase = static_cast<std::uint16_t>(options.badPortBase + room - options.firstRoom);
            // Turns the first report into one byte for the parent; the later phases are not passed
            // on.
            mine.onPhase = [&](const std::string& phase) {
                char c = phase == "ready" ? 'R' : phase == "unreachable" ? 'U' : 0;
                if (!c) return;
                writeAll(up[1], &c, 1);
                // Blocks until the parent has heard from all children, so they begin their load
                // together.
                if (c == 'R') readAll(down[0], &c, 1);  // the word to start
            };
            LoadReport r = runInThisProcess(mine);
            Counts c{r, r.clients, r.ready, r.reached, r.seconds, r.latencyMaxMs, r.callMaxMs, r.cleanMaxMs};
            writeAll(up[1], &c, sizeof c);
            // The parent reads in the same order: the counts, then the update, call and clean
            // buckets.
            for (const auto* b : {&r.latencyBuckets, &r.callBuckets, &r.cleanBuckets})
                writeAll(up[1], b->data(), b->size() * sizeof(std::uint64_t));
            // Leaves without running exit handlers or flushing output buffers copied from the
            // parent, which would otherwise be written twice.
            _exit(0);
        }
        close(down[0]);
        // While the parent held this end open, reading from a dead child would block instead of
        // reporting the end of the data.
        close(up[1]);
        children.push_back(Child{pid, down[1], up[0], 0});
        room += rooms;
    }
    auto tell = [&](const char* phase) {
        if (options.onPhase) options.onPhase(phase);
    };
    bool anyReady = false;
    for (auto& c : children) {
        // A child that ended without a word counts as having reached nothing.
        if (!readAll(c.fromChild, &c.state, 1)) c.state = 'U';
        anyReady = anyReady || c.state == 'R';
    }
    tell(anyReady ? "ready" : "unreachable");
    for (auto& c : children) {
        char g = 'G';
        // Only a ready child waits for this byte. Another may already have exited, and writing to
        // its closed pipe would raise SIGPIPE.
        if (c.state == 'R') writeAll(c.toChild, &g, 1);
    }
    auto sleepMs = [](double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); };
    // The parent only keeps time beside the children, so that its phase reports fall close to
    // their measured windows.
    if (anyReady) {
        if (!options.idle) sleepMs(options.warmupSeconds * 1000);
        tell("measuring");
        sleepMs(options.seconds * 1000);
        tell("measured");
    }

    LoadReport report;
    Histogram all, calls, cleanTimes;
    for (auto& c : children) {
        Counts counts{};
        std::vector<std::uint64_t> buckets(Histogram().buckets().size()), callBuckets(buckets.size()),
            cleanBuckets(buckets.size());
        bool complete = readAll(c.fromChild, &counts, sizeof counts);
        // After one failed read the others are skipped and their buckets stay zero; the child then
        // adds one error.
        for (auto* b : {&buckets, &callBuckets, &cleanBuckets})
            complete = complete && readAll(c.fromChild, b->data(), b->size() * sizeof(std::uint64_t));
        if (!complete) report.errors += 1;
        // Comes after the reads on purpose. One histogram is 100,000 × 8 = 800,000 bytes, more
        // than a pipe usually holds, so a child still writing would never exit if the parent
        // waited first.
        waitpid(c.pid, nullptr, 0);
        close(c.toChild);
        close(c.fromChild);
        report.clients += static_cast<int>(counts.clients);
        report.ready += static_cast<int>(counts.ready);
        report.reached += static_cast<int>(counts.reached);
        // The children measure side by side, so the longest window is taken and not the sum.
        report.seconds = std::max(report.seconds, counts.seconds);
        report += counts.n;
        all.mergeBuckets(buckets, counts.maxMs);
        calls.mergeBuckets(callBuckets, counts.callMaxMs);
        cleanTimes.mergeBuckets(cleanBuckets, counts.cleanMaxMs);
    }
    setTimes(report, all, calls, cleanTimes);
    return report;
}

}  // namespace

// Workers and child processes are both merged through this, so a new counter must be added here
// too or it is lost from the report.
LoadCounts& LoadCounts::operator+=(const LoadCounts& o) {
    streamsSent += o.streamsSent;
    streamsReceived += o.streamsReceived;
    streamsExpected += o.streamsExpected;
    cleanReceived += o.cleanReceived;
    cleanExpected += o.cleanExpected;
    callsSent += o.callsSent;
    callsReceived += o.callsReceived;
    callsExpected += o.callsExpected;
    callsOutOfOrder += o.callsOutOfOrder;
    callsDuplicated += o.callsDuplicated;
    sessionsDropped += o.sessionsDropped;
    rejoined += o.rejoined;
    rejoinsFailed += o.rejoinsFailed;
    errors += o.errors;
    return *this;
}

// With one process or fewer the load stays in the caller's process and no fork takes place.
LoadReport runLoad(const LoadOptions& options) {
    return options.processes > 1 ? runInProcesses(options) : runInThisProcess(options);
}

std::string LoadReport::json(const LoadOptions& o) const {
    nlohmann::json j;
    j["mode"] = o.bare ? "bare relay" : "room service";
    j["rooms"] = o.rooms;
    j["players_per_room"] = o.playersPerRoom;
    j["rate_hz"] = o.rate;
    j["seconds"] = seconds;
    j["clients"] = clients;
    j["ready"] = ready;
    j["in_per_s"] = inPerSecond();
    j["out_per_s"] = outPerSecond();
    j["latency_ms"] = {{"p50", latencyP50Ms}, {"p99", latencyP99Ms}, {"max", latencyMaxMs}};
    j["calls_sent"] = callsSent;
    j["calls_received"] = callsReceived;
    j["calls_lost"] = callsLost();
    j["calls_out_of_order"] = callsOutOfOrder;
    j["calls_duplicated"] = callsDuplicated;
    j["call_latency_ms"] = {{"p50", callP50Ms}, {"p99", callP99Ms}, {"max", callMaxMs}};
    // The share of expected deliveries that arrived: 300 updates in rooms of 4 make 900 expected,
    // and 891 received give 0.99. It is 0 when nothing was expected.
    j["stream_delivery"] = streamsExpected ? static_cast<double>(streamsReceived) / static_cast<double>(streamsExpected) : 0.0;
    j["sessions_dropped"] = sessionsDropped;
    j["rejoined"] = rejoined;
    j["rejoins_failed"] = rejoinsFailed;
    j["never_in_room"] = clients - ready;
    // Left out without a bad seat, when there is nothing to tell apart.
    if (o.badSeat >= 0)
        j["clean"] = {{"stream_delivery", cleanExpected ? static_cast<double>(cleanReceived) / static_cast<double>(cleanExpected) : 0.0},
                      {"latency_ms", {{"p50", cleanP50Ms}, {"p99", cleanP99Ms}}}};
    j["errors"] = errors;
    j["dropped"] = dropped();
    return j.dump();
}

}  // namespace st
