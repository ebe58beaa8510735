/*
 * Keeps this process's rooms, player counts and lease in Redis, and turns what other processes
 * publish into DirectoryEvents. Public calls queue a Request under mutex_ and wake the thread,
 * whose run() loop serves the queue, drains the channels, renews the lease and hands the gathered
 * events over for take(). There are two connections because a subscribed one is kept for
 * listening: channels_ hears, commands_ asks and writes. held_, watched_ and online_ are local
 * copies from which registerProcess() rebuilds the registration after a lost connection or lease.
 */
#include "roomservice/redis/redis_room_directory.h"

#include "roomservice/server/random_token.h"

#include <algorithm>
#include <chrono>

namespace st {
namespace {

using directory::decodeLobbyMessage;
using directory::decodeRoom;
using directory::encodeRoom;

// Takes a room's name if it is free, and tells the lobby.
// KEYS: rooms, hosted, lobby channel. ARGV: name, record, hosted member, message.
constexpr const char* kClaimScript = R"(
if redis.call('HSETNX', KEYS[1], ARGV[1], ARGV[2]) == 0 then return 0 end
redis.call('SADD', KEYS[2], ARGV[3])
redis.call('PUBLISH', KEYS[3], ARGV[4])
return 1)";

// Changes a room's record, only while it is this process's.
// KEYS: rooms, lobby channel. ARGV: name, record, host prefix, message.
constexpr const char* kUpdateScript = R"(
local current = redis.call('HGET', KEYS[1], ARGV[1])
if not current or string.sub(current, 1, #ARGV[3]) ~= ARGV[3] then return 0 end
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2])
redis.call('PUBLISH', KEYS[2], ARGV[4])
return 1)";

// Takes a room out, only while it is this process's.
// KEYS: rooms, hosted, lobby channel. ARGV: name, host prefix, hosted member, message.
constexpr const char* kRemoveScript = R"(
redis.call('SREM', KEYS[2], ARGV[3])
local current = redis.call('HGET', KEYS[1], ARGV[1])
if not current or string.sub(current, 1, #ARGV[2]) ~= ARGV[2] then return 0 end
redis.call('HDEL', KEYS[1], ARGV[1])
redis.call('PUBLISH', KEYS[3], ARGV[4])
return 1)";

// A process whose lease ran out: its rooms leave every lobby, then the process.
// ARGV: key prefix, its id, its host prefix.
constexpr const char* kReapScript = R"(
local p, dead, mine = ARGV[1], ARGV[2], ARGV[3]
if redis.call('EXISTS', p .. 'process:' .. dead) == 1 then return 0 end
local hosted = p .. 'hosted:' .. dead
for _, member in ipairs(redis.call('SMEMBERS', hosted)) do
  local length, rest = string.match(member, '^(%d+):(.*)$')
  if length then
    length = tonumber(length)
    local version, name = string.sub(rest, 1, length), string.sub(rest, length + 1)
    local rooms = p .. 'rooms:' .. version
    local current = redis.call('HGET', rooms, name)
    if current and string.sub(current, 1, #mine) == mine then
      redis.call('HDEL', rooms, name)
      redis.call('PUBLISH', p .. 'lobby:' .. version, 'D' .. dead .. '\n' .. name)
    end
  end
end
redis.call('DEL', hosted, p .. 'online:' .. dead)
redis.call('SREM', p .. 'processes', dead)
return 1)";

// Milliseconds between connection attempts, so that an outage does not make run() spin.
constexpr double kReconnectMs = 1000;
// Made-up names taken by hand already are skipped this many times.
constexpr int kNameAttempts = 8;

// The steady clock keeps beats and retries on time when the wall clock is changed. Only
// differences between two values mean anything.
double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// Members are initialised in the order of their declaration, so settings_ is filled before keys_
// reads the prefix from it. The id is drawn anew for each object, so a restarted process registers
// as a different one.
RedisRoomDirectory::RedisRoomDirectory(DirectorySettings settings, LogLine log)
    : settings_(std::move(settings)), keys_{settings_.keyPrefix}, id_(randomHex(8)), log_(std::move(log)) {}

RedisRoomDirectory::~RedisRoomDirectory() { stop(); }

bool RedisRoomDirectory::start(std::function<void()> onEvents, std::string& error) {
    onEvents_ = std::move(onEvents);
    // The first connection is made on the caller's thread, before the directory's own exists, so a
    // failure can be returned directly and the thread's state needs no lock.
    if (!connect()) {
        // commands_ is opened first; if it has no error to show, the text is taken from channels_.
        error = "cannot reach Redis at " + settings_.redisHost + ":" + std::to_string(settings_.redisPort) + ": " +
                (commands_.error().empty() ? channels_.error() : commands_.error());
        return false;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void RedisRoomDirectory::stop() {
    // Covers a second stop() and an object that was never started.
    if (!thread_.joinable()) return;
    // Set before the notify: the other way round, the thread could wake, still see false and go
    // back to sleep.
    stop_ = true;
    wake_.notify();
    thread_.join();
    // After the join this thread alone uses held_ and commands_. Without a connection nothing can
    // be cleaned up, and the lease is left to run out in Redis.
    if (!connected_) return;
    // A clean exit: nobody waits for the lease to run out.
    for (const auto& [version, rooms] : held_)
        for (const auto& [name, room] : rooms) doRemove(version, name);
    // The process's own keys go last. The reap script finds a dead process's rooms through its
    // hosted set, so deleting that set before the rooms would leave nothing to find them by if the
    // cleanup broke off halfway.
    commands_.pipeline({{"DEL", keys_.lease(id_), keys_.online(id_), keys_.hosted(id_)}, {"SREM", keys_.processes(), id_}});
}

// ---------------------------------------------------------------- the core's side

void RedisRoomDirectory::post(Request request) {
    {
        // The lock ends before the notify, so the woken thread does not run into a mutex still
        // held here.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(std::move(request));
    }
    wake_.notify();
}

// The result comes later as a Claimed or ClaimRefused event with the same tag. An empty listing
// name asks for a made-up one.
void RedisRoomDirectory::claim(std::uint64_t tag, const std::string& gameVersion, const RoomListEntry& listing) {
    Request r(Request::Type::Claim);
    r.tag = tag;
    r.gameVersion = gameVersion;
    r.listing = listing;
    post(std::move(r));
}

void RedisRoomDirectory::update(const std::string& gameVersion, const RoomListEntry& listing) {
    Request r(Request::Type::Update);
    r.gameVersion = gameVersion;
    r.listing = listing;
    post(std::move(r));
}

void RedisRoomDirectory::remove(const std::string& gameVersion, const std::string& name) {
    Request r(Request::Type::Remove);
    r.gameVersion = gameVersion;
    // Only the name is filled in, since serve() reads nothing else of the listing for a Remove.
    r.listing.name = name;
    post(std::move(r));
}

void RedisRoomDirectory::setPlayersOnline(const std::string& gameVersion, int count) {
    Request r(Request::Type::Online);
    r.gameVersion = gameVersion;
    r.count = count;
    post(std::move(r));
}

void RedisRoomDirectory::watch(const std::string& gameVersion) {
    Request r(Request::Type::Watch);
    r.gameVersion = gameVersion;
    post(std::move(r));
}

void RedisRoomDirectory::unwatch(const std::string& gameVersion) {
    Request r(Request::Type::Unwatch);
    r.gameVersion = gameVersion;
    post(std::move(r));
}

void RedisRoomDirectory::requestSeat(std::uint64_t tag, const std::string& gameVersion, const std::string& room,
                                     const std::string& player) {
    Request r(Request::Type::AskSeat);
    r.tag = tag;
    // The id and the tag travel with the request so that the answer finds its way back: the host
    // publishes to the asking process's inbox, and the returned request id becomes the tag of the
    // event.
    r.seat = SeatRequest{id_, tag, gameVersion, room, player};
    post(std::move(r));
}

void RedisRoomDirectory::answerSeat(const SeatRequest& request, FailureCode code, const std::string& token) {
    Request r(Request::Type::AnswerSeat);
    r.seat = request;
    r.code = code;
    r.token = token;
    post(std::move(r));
}

// Appends to out without clearing it, and empties events_ so that each event is handed over once.
void RedisRoomDirectory::take(std::vector<DirectoryEvent>& out) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& e : events_) out.push_back(std::move(e));
    events_.clear();
}

// ---------------------------------------------------------------- the thread

void RedisRoomDirectory::emit(DirectoryEvent e) { out_.push_back(std::move(e)); }

// Replaces both connections even if only one broke, because registration needs the two together.
// The chain stops at the first step that fails.
bool RedisRoomDirectory::connect() {
    commands_.close();
    channels_.close();
    std::string error;
    connected_ = commands_.open(settings_.redisHost, settings_.redisPort, settings_.redisTimeoutMs, error) &&
                 channels_.open(settings_.redisHost, settings_.redisPort, settings_.redisTimeoutMs, error) &&
                 registerProcess();
    return connected_;
}

// Runs on the first connection, on each reconnection and after a lapsed lease, so its steps have
// to bear repeating over entries that may still exist.
bool RedisRoomDirectory::registerProcess() {
    auto lease = std::to_string(static_cast<long long>(settings_.leaseMs));
    commands_.pipeline({{"SADD", keys_.processes(), id_},
                        {"SET", keys_.lease(id_), settings_.publicAddress, "PX", lease}});
    // Forces the whole of online_ out again, because the hash in Redis may have expired meanwhile.
    onlineChanged_ = true;
    writeOnline();
    // send() is used instead of command() because the confirmation arrives among the channel
    // messages, where readChannels() picks it up and takes a snapshot for each lobby.
    channels_.send({"SUBSCRIBE", keys_.inbox(id_)});
    for (const auto& version : watched_) channels_.send({"SUBSCRIBE", keys_.lobby(version)});
    // Rooms this process held while it was away are listed again where their names are still free.
    for (auto& [version, rooms] : held_)
        for (auto it = rooms.begin(); it != rooms.end();) {
            std::string record = encodeRoom(it->second);
            RedisReply r = commands_.command({"EVAL", kClaimScript, "3", keys_.rooms(version), keys_.hosted(id_),
                                              keys_.lobby(version), it->first, record,
                                              directory::hostedMember(version, it->first),
                                              directory::listedMessage(record)});
            // Only a definite 0 gives the room up. A Nil from a connection that broke midway keeps
            // it in held_ for the next registration.
            if (r.type == RedisReply::Type::Integer && r.integer == 0) {
                say("room directory: the room '" + it->first + "' was taken by another process meanwhile");
                it = rooms.erase(it);
            } else {
                ++it;
            }
        }
    // Makes a beat due at once, so the other processes are looked at without waiting out an
    // interval.
    nextBeatMs_ = steadyMs();
    return commands_.ok() && channels_.ok();
}

// Loss of either connection counts as loss of both, through connected_. The flag also limits the
// log to one line per outage, as it is already down when later calls fail.
bool RedisRoomDirectory::failed(RedisConnection& c) {
    if (c.ok()) return false;
    if (connected_) say("room directory: lost Redis (" + c.error() + "); trying again");
    connected_ = false;
    nextConnectMs_ = steadyMs() + kReconnectMs;
    return true;
}

void RedisRoomDirectory::run() {
    while (!stop_) {
        double now = steadyMs();
        // Sleeps until the next beat while connected, otherwise until the next attempt. The
        // channel socket joins the wait only when connected, since a closed connection has none to
        // offer. An overdue time is clamped to 0 instead of turning negative.
        double due = connected_ ? nextBeatMs_ : nextConnectMs_;
        if (connected_)
            wake_.wait(std::max(0.0, due - now), {channels_.socket()});
        else
            wake_.wait(std::max(0.0, due - now));
        // Checked again after the wait, so that stop() does not sit through another round of Redis
        // commands.
        if (stop_) break;
        if (!connected_ && steadyMs() >= nextConnectMs_) {
            if (connect())
                say("room directory: Redis is back");
            else
                nextConnectMs_ = steadyMs() + kReconnectMs;
        }
        std::vector<Request> work;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The swap keeps the lock short. serve() may block on Redis for as long as the
            // timeout, and callers of post() must not wait for that.
            work.swap(requests_);
        }
        // Requests are served without a connection too: claims and seat requests are refused
        // instead of hanging, and changes to held_, watched_ and online_ are kept for the next
        // registration.
        for (const auto& r : work) serve(r);
        if (connected_) readChannels();
        // Placed after the requests, so several new counts from one batch go out in a single
        // write.
        if (connected_) writeOnline();
        if (connected_ && steadyMs() >= nextBeatMs_) beat();
        if (!out_.empty()) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (auto& e : out_) events_.push_back(std::move(e));
            }
            out_.clear();
            // Called with the mutex released, so the callback may call take() itself without a
            // deadlock.
            if (onEvents_) onEvents_();
        }
    }
}

void RedisRoomDirectory::serve(const Request& r) {
    using Type = Request::Type;
    switch (r.type) {
        case Type::Claim: return doClaim(r);
        case Type::Update: {
            auto& rooms = held_[r.gameVersion];
            auto it = rooms.find(r.listing.name);
            // A room missing from held_ was never claimed or has been given up; an update must not
            // bring it back.
            if (it == rooms.end()) return;
            // Stored before the connection is checked, so a change made during an outage is listed
            // when the process registers again.
            it->second.listing = r.listing;
            return doUpdate(r.gameVersion, r.listing);
        }
        case Type::Remove:
            // Leaves held_ even while Redis is away; otherwise the next registration would list a
            // closed room again.
            held_[r.gameVersion].erase(r.listing.name);
            return doRemove(r.gameVersion, r.listing.name);
        case Type::Online:
            online_[r.gameVersion] = r.count;
            onlineChanged_ = true;
            return;
        case Type::Watch:
            // Its snapshot follows the subscription's confirmation, so no change falls between.
            if (watched_.insert(r.gameVersion).second && connected_) channels_.send({"SUBSCRIBE", keys_.lobby(r.gameVersion)});
            failed(channels_);
            return;
        case Type::Unwatch:
            // erase() returns 0 for a version that was not watched, so a repeated unwatch sends
            // nothing.
            if (watched_.erase(r.gameVersion) && connected_) channels_.send({"UNSUBSCRIBE", keys_.lobby(r.gameVersion)});
            // Forgetting the last count makes a later watch report it afresh, even if the number
            // is the same.
            elsewhere_.erase(r.gameVersion);
            failed(channels_);
            return;
        case Type::AskSeat: return doAskSeat(r);
        case Type::AnswerSeat: {
            // Carries this process's public address along with the token, since the player asking
            // is connected to another process and has to come here.
            directory::SeatAnswerRecord a{r.seat.requestId, r.code, r.seat.room, settings_.publicAddress, r.token};
            if (connected_) commands_.command({"PUBLISH", keys_.inbox(r.seat.from), directory::seatAnswer(a)});
            failed(commands_);
            return;
        }
    }
}

void RedisRoomDirectory::doClaim(const Request& r) {
    DirectoryEvent refused(DirectoryEvent::Type::ClaimRefused);
    refused.tag = r.tag;
    refused.gameVersion = r.gameVersion;
    // Prepared as the default, so a missing connection, a failed command or an unexpected reply
    // all end in this code without further handling.
    refused.code = FailureCode::DirectoryUnavailable;
    for (int attempt = 0; connected_ && attempt < kNameAttempts; ++attempt) {
        // INCR is atomic, so no two attempts get the same number, not even from different
        // processes. It goes into the record and into a made-up name.
        RedisReply order = commands_.command({"INCR", keys_.order()});
        if (failed(commands_) || order.type != RedisReply::Type::Integer) break;
        DirectoryRoom room{id_, static_cast<std::uint64_t>(order.integer), r.listing};
        bool madeUp = room.listing.name.empty();
        // If INCR returns 42 the room becomes "Room 42". Should a player have typed that name
        // already, the next attempt draws a higher number. After kNameAttempts such collisions the
        // claim is refused as DirectoryUnavailable, not as NameTaken.
        if (madeUp) room.listing.name = "Room " + std::to_string(order.integer);
        std::string record = encodeRoom(room);
        RedisReply claimed = commands_.command({"EVAL", kClaimScript, "3", keys_.rooms(r.gameVersion), keys_.hosted(id_),
                                                keys_.lobby(r.gameVersion), room.listing.name, record,
                                                directory::hostedMember(r.gameVersion, room.listing.name),
                                                directory::listedMessage(record)});
        if (failed(commands_) || claimed.type != RedisReply::Type::Integer) break;
        if (claimed.integer == 1) {
            // Copied into held_ before the event below moves the room away.
            held_[r.gameVersion][room.listing.name] = room;
            DirectoryEvent e(DirectoryEvent::Type::Claimed);
            e.tag = r.tag;
            e.gameVersion = r.gameVersion;
            e.room = std::move(room);
            return emit(std::move(e));
        }
        // A name that the caller chose is not retried, since another attempt would ask for the
        // same one.
        if (!madeUp) {
            refused.code = FailureCode::NameTaken;
            break;
        }
    }
    emit(std::move(refused));
}

void RedisRoomDirectory::doUpdate(const std::string& version, const RoomListEntry& listing) {
    if (!connected_) return;
    // serve() has already put the new listing into held_, so the record joins it with the host and
    // order number from the claim. The script compares the host prefix and leaves the record alone
    // if the name now belongs to another process.
    const DirectoryRoom& room = held_[version][listing.name];
    std::string record = encodeRoom(room);
    commands_.command({"EVAL", kUpdateScript, "2", keys_.rooms(version), keys_.lobby(version), listing.name, record,
                       directory::hostPrefix(id_), directory::listedMessage(record)});
    failed(commands_);
}

// Does not touch held_, which lets stop() call it while iterating over that map; serve() erases
// its entry beforehand.
void RedisRoomDirectory::doRemove(const std::string& version, const std::string& name) {
    if (!connected_) return;
    commands_.command({"EVAL", kRemoveScript, "3", keys_.rooms(version), keys_.hosted(id_), keys_.lobby(version), name,
                       directory::hostPrefix(id_), directory::hostedMember(version, name),
                       directory::unlistedMessage(id_, name)});
    failed(commands_);
}

void RedisRoomDirectory::doAskSeat(const Request& r) {
    DirectoryEvent denied(DirectoryEvent::Type::SeatDenied);
    denied.tag = r.tag;
    denied.code = FailureCode::DirectoryUnavailable;
    if (connected_) {
        RedisReply record = commands_.command({"HGET", keys_.rooms(r.seat.gameVersion), r.seat.room});
        auto room = record.type == RedisReply::Type::String ? decodeRoom(record.text) : std::nullopt;
        // Once Redis has answered, the refusal becomes RoomNotFound. That covers a missing or
        // unreadable record, a room hosted by this very process and a host that no longer listens.
        if (!failed(commands_)) denied.code = FailureCode::RoomNotFound;
        if (room && room->host != id_) {
            // PUBLISH returns the number of subscribers reached. With 0 nobody heard the request
            // and no answer could come, so the player is denied at once; with 1 the function
            // returns without an event and the host decides.
            RedisReply heard = commands_.command({"PUBLISH", keys_.inbox(room->host), directory::seatAsk(r.seat)});
            // The answer comes on this process's own channel.
            if (!failed(commands_) && heard.type == RedisReply::Type::Integer && heard.integer > 0) return;
        }
    }
    emit(std::move(denied));
}

void RedisRoomDirectory::readChannels() {
    if (!channels_.readAvailable()) {
        failed(channels_);
        return;
    }
    RedisReply m;
    while (channels_.next(m)) {
        // Pub/sub traffic comes as arrays of kind, channel and payload; anything else is skipped.
        if (m.type != RedisReply::Type::Array || m.elements.size() < 3) continue;
        const std::string& kind = m.elements[0].text;
        const std::string& channel = m.elements[1].text;
        if (kind == "subscribe") {
            std::string lobbyPrefix = keys_.lobby("");
            // rfind() with position 0 is a prefix test. A channel ending in "lobby:1.2" yields
            // version "1.2", while the confirmation for the inbox does not match and causes no
            // snapshot.
            if (channel.rfind(lobbyPrefix, 0) == 0) snapshot(channel.substr(lobbyPrefix.size()));
            continue;
        }
        if (kind != "message") continue;
        const std::string& body = m.elements[2].text;
        if (channel == keys_.inbox(id_)) {
            bool ask = false;
            SeatRequest request;
            directory::SeatAnswerRecord answer;
            // One inbox carries both directions, requests to this host and answers to its own
            // requests; ask tells which one was decoded.
            if (!directory::decodeSeatWord(body, ask, request, answer)) continue;
            if (ask) {
                DirectoryEvent e(DirectoryEvent::Type::SeatRequested);
                e.request = std::move(request);
                emit(std::move(e));
            } else {
                DirectoryEvent e{answer.code == FailureCode::None ? DirectoryEvent::Type::SeatGranted
                                                                  : DirectoryEvent::Type::SeatDenied};
                // Gives the caller back the tag it passed to requestSeat().
                e.tag = answer.requestId;
                e.code = answer.code;
                e.room.listing.name = answer.room;
                e.address = answer.address;
                e.token = answer.token;
                emit(std::move(e));
            }
            continue;
        }
        std::string lobbyPrefix = keys_.lobby("");
        if (channel.rfind(lobbyPrefix, 0) != 0) continue;
        std::string version = channel.substr(lobbyPrefix.size());
        // Messages already on their way when unwatch() was served can still arrive and are dropped
        // here.
        if (!watched_.count(version)) continue;
        bool listed = false;
        auto room = decodeLobbyMessage(body, listed);
        if (!room) continue;
        DirectoryEvent e{listed ? DirectoryEvent::Type::Listed : DirectoryEvent::Type::Unlisted};
        e.gameVersion = version;
        e.room = std::move(*room);
        emit(std::move(e));
    }
    failed(channels_);
}

// Reads through commands_ after the lobby subscription is confirmed. A change made between the
// confirmation and HGETALL can appear in the snapshot and again as its own event, so the receiver
// has to accept repeats.
void RedisRoomDirectory::snapshot(const std::string& version) {
    if (!watched_.count(version)) return;
    RedisReply all = commands_.command({"HGETALL", keys_.rooms(version)});
    if (failed(commands_)) return;
    DirectoryEvent e(DirectoryEvent::Type::Snapshot);
    e.gameVersion = version;
    // HGETALL returns names and records by turns, so the records sit at the odd places: 1 and 3
    // for two rooms. Records that do not decode are left out.
    for (std::size_t i = 1; i < all.elements.size(); i += 2)
        if (auto room = decodeRoom(all.elements[i].text)) e.rooms.push_back(std::move(*room));
    emit(std::move(e));
}

void RedisRoomDirectory::writeOnline() {
    if (!onlineChanged_) return;
    // Cleared before the write; if that fails, registerProcess() sets it again on reconnection.
    onlineChanged_ = false;
    std::vector<std::vector<std::string>> commands;
    for (auto it = online_.begin(); it != online_.end();) {
        // A count of 0 or less removes the field and the local entry: with A at 3 and B at 0, an
        // HSET for A and an HDEL for B go out, and B is forgotten.
        if (it->second > 0) {
            commands.push_back({"HSET", keys_.online(id_), it->first, std::to_string(it->second)});
            ++it;
        } else {
            commands.push_back({"HDEL", keys_.online(id_), it->first});
            it = online_.erase(it);
        }
    }
    // A newly created hash has no expiry of its own, so each write gives it the length of the
    // lease. The counts of a dead process thus vanish even if nobody reaps it.
    commands.push_back({"PEXPIRE", keys_.online(id_), std::to_string(static_cast<long long>(settings_.leaseMs))});
    commands_.pipeline(commands);
    failed(commands_);
}

// With the default lease of 5000 ms a third is about 1667 ms, so the cap of 1000 applies; a lease
// of 1500 ms would be renewed every 500 ms.
void RedisRoomDirectory::beat() {
    // Three renewals a lease, and a look at the others at least once a second.
    nextBeatMs_ = steadyMs() + std::min(1000.0, settings_.leaseMs / 3);
    auto lease = std::to_string(static_cast<long long>(settings_.leaseMs));
    // XX renews the key only if it still exists. A Nil in the first reply therefore reveals a
    // lapsed lease, which a plain SET would quietly cover up.
    auto replies = commands_.pipeline({{"SET", keys_.lease(id_), settings_.publicAddress, "PX", lease, "XX"},
                                       {"PEXPIRE", keys_.online(id_), lease},
                                       {"SMEMBERS", keys_.processes()}});
    if (failed(commands_)) return;
    if (replies[0].isNil()) {
        // The lease ran out while this process was stalled: the others may have
        // taken its rooms out already.
        say("room directory: this process's lease ran out; registering again");
        registerProcess();
        if (failed(commands_)) return;
    }
    std::vector<std::string> others;
    for (const auto& member : replies[2].elements)
        if (member.text != id_) others.push_back(member.text);
    // Two questions for each process, sent as one batch: the answers for process i are at 2 * i
    // and 2 * i + 1, so those for i = 2 are at 4 and 5.
    std::vector<std::vector<std::string>> looks;
    for (const auto& id : others) {
        looks.push_back({"EXISTS", keys_.lease(id)});
        looks.push_back({"HGETALL", keys_.online(id)});
    }
    auto seen = commands_.pipeline(looks);
    if (failed(commands_)) return;
    std::map<std::string, int> players;
    for (std::size_t i = 0; i < others.size(); ++i) {
        if (seen[2 * i].type == RedisReply::Type::Integer && seen[2 * i].integer == 0) {
            // The script checks the lease again inside Redis, so a process that renewed it since
            // the look above is spared. Rooms whose names have passed to another host stay,
            // because their records no longer begin with the dead one's prefix.
            RedisReply reaped = commands_.command({"EVAL", kReapScript, "0", keys_.prefix, others[i], directory::hostPrefix(others[i])});
            if (reaped.type == RedisReply::Type::Integer && reaped.integer == 1)
                say("room directory: process " + others[i] + " is gone; its rooms are taken out of the lobbies");
            continue;
        }
        const auto& counts = seen[2 * i + 1].elements;
        // Fields and values alternate, the version at k - 1 and its count at k. Two processes with
        // 3 and 4 players on one version add up to 7.
        for (std::size_t k = 1; k < counts.size(); k += 2) players[counts[k - 1].text] += std::atoi(counts[k].text.c_str());
    }
    for (const auto& version : watched_) {
        // A version nobody plays elsewhere counts as 0, so the core also hears when the last of
        // those players leaves.
        int count = players.count(version) ? players[version] : 0;
        auto told = elsewhere_.find(version);
        // Only changes are told. A newly watched version has no entry yet and is reported even at
        // 0.
        if (told != elsewhere_.end() && told->second == count) continue;
        elsewhere_[version] = count;
        DirectoryEvent e(DirectoryEvent::Type::PlayersElsewhere);
        e.gameVersion = version;
        e.count = count;
        emit(std::move(e));
    }
    // Catches a connection lost while reaping, where the replies are not checked one by one.
    failed(commands_);
}

}  // namespace st
