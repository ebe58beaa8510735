/*
 * Runs the service core between a transport, which reports connections and packets, and an output
 * that carries the replies. A packet is split, each message is charged to the sender's budget,
 * decoded and passed to a handler, which changes rooms and queues answers in the clients'
 * outboxes. The tick expires what is overdue, exchanges news with the directory if there is one,
 * pushes lobby changes and flushes the outboxes. Closing a client only marks its session; the
 * session is destroyed by forgetClosed once no caller uses it.
 */
#include "roomservice/server/room_server.h"

#include "roomservice/server/random_token.h"

#include <algorithm>
#include <cstdint>

namespace st {
namespace {

// Used to turn away property tables on room creation and on property changes; stream updates go
// through the overload for value lists.
bool holdsPlayerValue(const PropertyTable& t) {
    for (const auto& [k, v] : t)
        if (v.type() == ValueType::Player) return true;
    return false;
}

bool holdsPlayerValue(const std::vector<NetValue>& vs) {
    for (const auto& v : vs)
        if (v.type() == ValueType::Player) return true;
    return false;
}

// Leaves out the rejoin ticket, because the result is sent to other players too.
PlayerInfo infoOf(const RoomMember& m) {
    PlayerInfo p;
    p.actor = m.actor;
    p.name = m.name;
    p.active = m.active();
    p.properties = m.properties;
    return p;
}

// Does the table hold the expected values? A null expectation means "absent".
bool matches(const PropertyTable& table, const PropertyTable& expected) {
    // Expecting {a: 1, b: null} holds for a table {a: 1}, and fails once b is present or a is 2.
    // An empty expectation matches any table.
    for (const auto& [key, want] : expected) {
        auto it = table.find(key);
        if (want.isNull()) {
            if (it != table.end()) return false;
        } else if (it == table.end() || !(it->second == want)) {
            return false;
        }
    }
    return true;
}

// Covers the keys of both tables, with null for a key the table lacks, so a refused sender learns
// the present state of everything it named.
PropertyTable currentValues(const PropertyTable& table, const PropertyTable& a, const PropertyTable& b) {
    PropertyTable out;
    for (const auto* keys : {&a, &b})
        for (const auto& [key, v] : *keys) {
            auto it = table.find(key);
            out[key] = it == table.end() ? NetValue() : it->second;
        }
    return out;
}

// A listed key without a value is left out, and a key listed twice appears once.
PropertyTable listedPart(const PropertyTable& table, const std::vector<std::string>& listed) {
    PropertyTable out;
    for (const auto& key : listed)
        if (auto it = table.find(key); it != table.end()) out.emplace(key, it->second);
    return out;
}

// Masks to the low four bits, so the caller may pass a shifted word as it is.
char hexDigit(unsigned v) { return "0123456789abcdef"[v & 15]; }

const char* failureText(FailureCode code) {
    switch (code) {
        case FailureCode::RoomFull: return "Room full.";
        case FailureCode::RoomNotFound: return "Room not found.";
        case FailureCode::NoOpenRoom: return "No open room found.";
        case FailureCode::NameTaken: return "A room with this name already exists.";
        case FailureCode::SeatRefused: return "This seat reservation is not valid.";
        case FailureCode::DirectoryUnavailable: return "The room service cannot reach its other processes.";
        default: return "The room service refused.";
    }
}

}  // namespace

// The directory may be null: the service then runs alone, and names and seats are decided here
// without waiting.
RoomServer::RoomServer(ServerSettings settings, ServerOutput& output, RoomDirectory* directory)
    : settings_(settings), output_(output), directory_(directory) {}

RoomServer::~RoomServer() = default;

std::size_t RoomServer::roomCount() const { return roomsById_.size(); }

const Room* RoomServer::findRoom(const std::string& gameVersion, const std::string& name) const {
    auto it = lobbies_.find(gameVersion);
    return it == lobbies_.end() ? nullptr : it->second->find(name);
}

const ClientSession* RoomServer::session(ClientId client) const {
    auto it = sessions_.find(client);
    return it == sessions_.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- transport events

void RoomServer::clientConnected(ClientId client, double nowMs, const std::string& address) {
    ++stats_.connections;
    // The session is set up and counted before the address is checked, because close answers
    // through the session and forget takes the count back later.
    auto& slot = sessions_[client];
    slot = std::make_unique<ClientSession>(client, address, settings_, nowMs);
    ClientSession& c = *slot;
    c.helloDueMs = nowMs + settings_.helloTimeoutMs;
    // The same timeout applies to every client, so while time moves forward the queue stays sorted
    // and closeLateHellos need look only at its front.
    helloDeadlines_.emplace_back(c.helloDueMs, client);
    AddressRecord* a = addressOf(address);
    // Without an address there is no record, so neither the bar nor the session limit applies.
    if (!a) return;
    ++a->sessions;
    // With a limit of 3 the fourth session is refused, since it has been counted already. A limit
    // of zero or less means none.
    if (nowMs < a->barredUntilMs)
        close(c, FailureCode::Misbehaving, "This address was cut off for bad messages a moment ago.", nowMs);
    else if (settings_.maxSessionsPerAddress > 0 && a->sessions > settings_.maxSessionsPerAddress)
        close(c, FailureCode::ServerFull, "Too many connections from this address.", nowMs);
    forgetClosed();
}

void RoomServer::clientDisconnected(ClientId client, double nowMs) {
    auto it = sessions_.find(client);
    if (it == sessions_.end()) return;
    ClientSession& c = *it->second;
    // The lobby still counts this client as online here, so closing an emptied room cannot release
    // the lobby that is used below.
    if (c.stage == Stage::InRoom) leaveRoom(c, false, nowMs);
    Lobby* lobby = c.lobby;
    if (lobby) {
        lobby->stopBrowsing(&c);
        --lobby->online;
        c.lobby = nullptr;
    }
    forget(client);
    // Comes last because it may destroy the lobby.
    releaseIfUnused(lobby);
}

void RoomServer::packetReceived(ClientId client, ByteSpan packet, double nowMs) {
    auto it = sessions_.find(client);
    if (it == sessions_.end()) return;
    ClientSession& c = *it->second;
    // A closed session can still exist for a moment; what arrives for it is dropped uncounted.
    if (c.closed) return;
    ++stats_.packetsIn;
    stats_.bytesIn += packet.size();
    // An oversized packet is not split at all and counts as one offence.
    if (packet.size() > settings_.limits.maxPacketBytes) {
        ++stats_.overLimit;
        offence(c, nowMs);
    } else {
        PacketSplitter messages(packet, settings_.limits.maxMessageBytes);
        ByteSpan bytes;
        // Handling a message can close the client, so that is asked again each time. The session
        // itself outlives the loop, since forgetClosed runs after it.
        while (!c.closed && messages.next(bytes)) {
            ++stats_.messagesIn;
            // The budget is charged before decoding, so unreadable messages cost as much as good
            // ones. Once it is spent, each further message adds an offence until the client is
            // closed or the packet ends.
            if (!c.guard.allow(nowMs)) {
                ++stats_.overLimit;
                offence(c, nowMs);
                continue;
            }
            auto message = decodeClientMessage(bytes, settings_.limits);
            if (!message) {
                ++stats_.malformed;
                offence(c, nowMs);
                continue;
            }
            handle(c, *message, nowMs);
        }
        // Broken framing shows only when the splitter stops; the messages before it have been
        // handled by then.
        if (messages.malformed() && !c.closed) {
            ++stats_.malformed;
            offence(c, nowMs);
        }
    }
    forgetClosed();
}

void RoomServer::pingAnswered(ClientId client, double nowMs) {
    auto it = sessions_.find(client);
    if (it == sessions_.end() || it->second->closed) return;
    ClientSession& c = *it->second;
    ++stats_.messagesIn;
    // An answered ping draws on the same budget as ordinary messages.
    if (!c.guard.allow(nowMs)) {
        ++stats_.overLimit;
        offence(c, nowMs);
    }
    forgetClosed();
}

void RoomServer::tick(double nowMs) {
    // Expiry and directory news come before pushLobbies, so the list changes they cause can go out
    // in the same tick.
    closeLateHellos(nowMs);
    expireInactive(nowMs);
    syncDirectory(nowMs);
    while (!bars_.empty() && bars_.begin()->first <= nowMs) {
        // Copied because the next line erases the entry it comes from.
        std::string address = bars_.begin()->second;
        bars_.erase(bars_.begin());
        auto a = addresses_.find(address);
        // Two sessions of one address may each have set a bar. If one ends at 5000 and the later
        // at 9000, the entry for 5000 finds 9000 in the record and leaves it standing.
        if (a != addresses_.end() && a->second.barredUntilMs <= nowMs) a->second.barredUntilMs = 0;
        dropAddressIfIdle(address);
    }
    pushLobbies(nowMs);
    // Must run before the flush list is taken: forget removes a dying session from toFlush_, but
    // could not reach the local copy.
    forgetClosed();
    std::vector<ClientSession*> flushing;
    flushing.swap(toFlush_);
    for (ClientSession* c : flushing) {
        // Cleared so that the next message for this client puts it on the list again.
        c->outbox.queued = false;
        c->outbox.flush(output_, stats_);
    }
}

// The earliest time at which a tick has work: 0 when outboxes already wait to be flushed, 1e300
// when nothing is due. Every deadline that tick acts on has to be included here.
double RoomServer::nextDueMs() const {
    double due = 1e300;
    if (!toFlush_.empty()) return 0;
    if (!helloDeadlines_.empty()) due = std::min(due, helloDeadlines_.front().first);
    if (!expiries_.empty()) due = std::min(due, expiries_.begin()->first);
    if (!bars_.empty()) due = std::min(due, bars_.begin()->first);
    if (!reservationExpiries_.empty()) due = std::min(due, reservationExpiries_.front().first);
    for (const auto& [tag, p] : pending_) due = std::min(due, p.deadlineMs);
    for (const auto& [version, lobby] : lobbies_) {
        // The push time matters only while changes wait. It starts far in the past, so the first
        // change of a lobby is due at once.
        if (lobby->hasChanges()) due = std::min(due, lobby->nextListPushMs);
        due = std::min(due, lobby->lastStatsPushMs + settings_.lobbyStatsIntervalMs);
    }
    return due;
}

// ---------------------------------------------------------------- messages

void RoomServer::handle(ClientSession& c, ClientMessage& message, double nowMs) {
    // Hello and Ping come before the stage check, so a client may ping before it has introduced
    // itself.
    if (auto* hello = std::get_if<Hello>(&message)) return onHello(c, *hello, nowMs);
    if (auto* ping = std::get_if<Ping>(&message)) return onPing(c, *ping, nowMs);
    if (c.stage == Stage::AwaitingHello) {
        // Nothing but a hello makes sense before it.
        ++stats_.malformed;
        return offence(c, nowMs);
    }
    std::visit(
        [&](auto& m) {
            using M = std::remove_cvref_t<decltype(m)>;
            if constexpr (std::is_same_v<M, SetPlayerName>) onSetPlayerName(c, m);
            else if constexpr (std::is_same_v<M, CreateRoom>) onCreateRoom(c, m, nowMs);
            else if constexpr (std::is_same_v<M, JoinRoom>) onJoinRoom(c, m, nowMs);
            else if constexpr (std::is_same_v<M, JoinRandomRoom>) onJoinRandomRoom(c, nowMs);
            else if constexpr (std::is_same_v<M, RejoinRoom>) onRejoinRoom(c, m, nowMs);
            else if constexpr (std::is_same_v<M, LeaveRoom>) onLeaveRoom(c, nowMs);
            else if constexpr (std::is_same_v<M, SetRoomProperties>) onSetRoomProperties(c, m, nowMs);
            else if constexpr (std::is_same_v<M, SetPlayerProperties>) onSetPlayerProperties(c, m, nowMs);
            else if constexpr (std::is_same_v<M, Instantiate>) onInstantiate(c, m, nowMs);
            else if constexpr (std::is_same_v<M, DestroyObject>) onDestroy(c, m, nowMs);
            else if constexpr (std::is_same_v<M, RemoteCall>) onRemoteCall(c, m, nowMs);
            else if constexpr (std::is_same_v<M, StreamBatch>) onStreamBatch(c, m, nowMs);
            else if constexpr (std::is_same_v<M, LoadScene>) onLoadScene(c, m, nowMs);
            else if constexpr (std::is_same_v<M, ClaimSeat>) onClaimSeat(c, m, nowMs);
        },
        message);
}

void RoomServer::onHello(ClientSession& c, Hello& m, double nowMs) {
    // A second hello would count the client online twice, so it is an offence.
    if (c.stage != Stage::AwaitingHello) {
        ++stats_.malformed;
        return offence(c, nowMs);
    }
    if (m.protocol != kProtocolVersion)
        return close(c, FailureCode::ProtocolMismatch, "This client speaks another protocol version.", nowMs);
    // The limits concern only versions that have no lobby yet; joining an existing one is possible
    // even when the service takes no more.
    if (!lobbies_.count(m.gameVersion)) {
        if (static_cast<int>(lobbies_.size()) >= settings_.maxLobbies)
            return close(c, FailureCode::ServerFull, "This service takes no further game versions.", nowMs);
        const AddressRecord* a = addressOf(c.address);
        if (a && a->lobbiesOpened >= settings_.maxLobbiesPerAddress)
            return close(c, FailureCode::ServerFull, "This address named too many game versions.", nowMs);
    }
    c.name = std::move(m.playerName);
    c.lobby = &lobbyFor(m.gameVersion, c.address);
    // Raised right after the lobby is found, because a lobby with nobody online and no rooms
    // counts as unused.
    ++c.lobby->online;
    // Sent before enterLobby queues the room list, so the client reads the welcome first.
    send(c, Welcome{kProtocolVersion, nowMs});
    enterLobby(c);
}

void RoomServer::onPing(ClientSession& c, const Ping& m, double nowMs) {
    // Answered at once and on its own, so the time it carries is fresh.
    Bytes packet;
    appendFramedMessage(packet, ServerMessage{Pong{m.clientTimeMs, nowMs}});
    output_.send(c.id, packet, Delivery::Unreliable);
    // Counted by hand, because this packet bypasses the outbox that otherwise keeps these
    // counters.
    ++stats_.messagesOut;
    ++stats_.packetsOut;
    stats_.bytesOut += packet.size();
}

void RoomServer::onSetPlayerName(ClientSession& c, SetPlayerName& m) {
    c.name = m.name;
    if (c.stage != Stage::InRoom) return;
    // The member has its own copy of the name, which later joiners are told, so both must change.
    if (RoomMember* me = c.room->member(c.actor)) me->name = c.name;
    broadcast(*c.room, PlayerRenamed{c.actor, c.name});
}

void RoomServer::onCreateRoom(ClientSession& c, CreateRoom& m, double nowMs) {
    // A client waiting for a directory answer is refused as well: a second request could put it in
    // two rooms.
    if (c.stage != Stage::InLobby || c.awaiting)
        return fail(c, Operation::CreateRoom, FailureCode::WrongState, "Already in a room.");
    RoomOptions& o = m.options;
    // Zero asks for the largest size the service allows.
    if (o.maxPlayers == 0) o.maxPlayers = settings_.maxPlayersPerRoom;
    if (o.maxPlayers < 0 || o.maxPlayers > settings_.maxPlayersPerRoom || o.playerTtlMs < 0 ||
        o.playerTtlMs > settings_.maxPlayerTtlMs || holdsPlayerValue(o.properties) ||
        !withinTableLimits(o.properties, nullptr, &o.listedProperties))
        return fail(c, Operation::CreateRoom, FailureCode::InvalidOptions, "Invalid room options.");
    Lobby& lobby = *c.lobby;
    if (lobby.roomCount() >= settings_.maxRoomsPerLobby)
        return fail(c, Operation::CreateRoom, FailureCode::TooManyRooms, "The service holds too many rooms.");
    // A quick check against the rooms known here. With a directory, the claim below settles the
    // matter.
    if (!m.name.empty() && (lobby.find(m.name) || lobby.findElsewhere(m.name)))
        return fail(c, Operation::CreateRoom, FailureCode::NameTaken, "A room with this name already exists.");
    if (directory_) {
        // The name must be free over every process; the directory makes one up for an empty one.
        std::uint64_t tag = nextTag_++;
        // The options are stored with the request, since the room is made only when the answer
        // arrives in onClaimed.
        pending_[tag] = Pending{c.id, Operation::CreateRoom, lobby.gameVersion(), o, {}, nowMs + settings_.directoryAnswerMs};
        c.awaiting = true;
        directory_->claim(tag, lobby.gameVersion(), RoomListEntry{m.name, 0, o.maxPlayers, listedPart(o.properties, o.listedProperties)});
        return;
    }
    if (m.name.empty()) {
        // With the counter at 2 the next name is "Room 3", or "Room 4" if the lobby already has a
        // "Room 3".
        do m.name = "Room " + std::to_string(++generatedNames_);
        while (lobby.find(m.name));
    }
    Room& room = lobby.create(nextRoomId_++, m.name, o, nowMs);
    // Needed before anybody can leave: removeMember and closeRoomIfEmpty find the lobby through
    // this entry.
    roomsById_[room.id()] = RoomPlace{&room, &lobby};
    enterRoom(c, room, true);
}

void RoomServer::onJoinRoom(ClientSession& c, const JoinRoom& m, double nowMs) {
    if (c.stage != Stage::InLobby || c.awaiting)
        return fail(c, Operation::JoinRoom, FailureCode::WrongState, "Already in a room.");
    Room* room = c.lobby->find(m.name);
    // Another process may hold it, even one the lobby has not heard of yet.
    if (!room && directory_) return askForSeat(c, Operation::JoinRoom, m.name, {}, nowMs);
    if (!room) return fail(c, Operation::JoinRoom, FailureCode::RoomNotFound, "Room not found.");
    // Counts reserved seats as taken, so a direct join cannot use up a place promised to a player
    // from another process.
    if (!hasSeat(*room)) return fail(c, Operation::JoinRoom, FailureCode::RoomFull, "Room full.");
    enterRoom(c, *room, false);
}

void RoomServer::onJoinRandomRoom(ClientSession& c, double nowMs) {
    if (c.stage != Stage::InLobby || c.awaiting)
        return fail(c, Operation::JoinRandomRoom, FailureCode::WrongState, "Already in a room.");
    joinRandom(c, {}, nowMs);
}

void RoomServer::joinRandom(ClientSession& c, std::vector<std::string> tried, double nowMs) {
    // The oldest room with a free place, so rooms fill up before new ones start.
    constexpr std::size_t kMaxTries = 3;
    Lobby& lobby = *c.lobby;
    const Room* here = nullptr;
    // The list is in creation order, so the first room with a seat will do.
    for (const Room* room : lobby.roomsInOrder())
        if (hasSeat(*room)) {
            here = room;
            break;
        }
    const DirectoryRoom* elsewhere = nullptr;
    // Rooms in other processes are tried by lowest order, leaving out full ones, names also held
    // here and rooms that already refused. After three refusals only local rooms remain.
    if (tried.size() < kMaxTries)
        for (const auto& [name, room] : lobby.roomsElsewhere())
            if (room.listing.playerCount < room.listing.maxPlayers && !lobby.find(name) &&
                std::find(tried.begin(), tried.end(), name) == tried.end() && (!elsewhere || room.order < elsewhere->order))
                elsewhere = &room;
    // With the local room at order 7 and the other at 4, the other is asked first; if it refuses,
    // onSeatDenied comes back here with its name in the tried list.
    if (here && (!elsewhere || here->order() < elsewhere->order)) return enterRoom(c, *lobby.find(here->name()), false);
    if (elsewhere) {
        tried.push_back(elsewhere->listing.name);
        return askForSeat(c, Operation::JoinRandomRoom, elsewhere->listing.name, std::move(tried), nowMs);
    }
    fail(c, Operation::JoinRandomRoom, FailureCode::NoOpenRoom, "No open room found.");
}

void RoomServer::onRejoinRoom(ClientSession& c, const RejoinRoom& m, double nowMs) {
    if (c.stage != Stage::InLobby || c.awaiting)
        return fail(c, Operation::RejoinRoom, FailureCode::WrongState, "Already in a room.");
    // Looks only at rooms held by this process. No seat check follows, because an inactive member
    // still counts as a player and has kept its place.
    Room* found = c.lobby->find(m.name);
    if (!found) return fail(c, Operation::RejoinRoom, FailureCode::RoomNotFound, "Room not found.");
    Room& room = *found;
    RoomMember* me = room.member(m.actor);
    if (!me) return fail(c, Operation::RejoinRoom, FailureCode::RejoinRefused, "The room no longer holds this player.");
    if (me->rejoinTicket != m.ticket) {
        // Somebody else's place: a guess, not a lost connection.
        fail(c, Operation::RejoinRoom, FailureCode::RejoinRefused, "The room no longer holds this player.");
        // The failure is queued first because refuse may close the session.
        return refuse(c, nowMs);
    }
    if (me->active()) {
        // The old connection is dead but not noticed yet: this one takes over.
        ClientSession& old = *me->client;
        // Detaches the old session from the room, so that close does not run leaveRoom and remove
        // the very member that is being taken over. The room itself keeps the lobby in use
        // meanwhile.
        old.stage = Stage::InLobby;
        old.room = nullptr;
        old.actor = 0;
        me->client = nullptr;
        me->bufferedSeen = room.nextBufferedSeq();
        close(old, FailureCode::Replaced, "This player came back on another connection.", nowMs);
    }
    c.lobby->stopBrowsing(&c);
    me->client = &c;
    // Makes the queued expiry stale: expireInactive compares its deadline with this value.
    me->inactiveUntilMs = 0;
    c.stage = Stage::InRoom;
    c.room = &room;
    c.actor = me->actor;
    c.name = me->name;
    // If nobody was active, the returning player becomes master. It is left out of the notice
    // because the joined message below names the master.
    handOverMasterIfNeeded(room, me->actor);
    JoinedRoom joined = joinedMessage(room, *me, false, true);
    send(c, joined);
    // All objects are sent again, but only the buffered calls numbered from bufferedSeen on.
    sendObjects(c, room, me->bufferedSeen);
    broadcast(room, PlayerReturned{me->actor}, me->actor);
}

void RoomServer::onLeaveRoom(ClientSession& c, double nowMs) {
    // Leaving twice is ignored and costs nothing.
    if (c.stage != Stage::InRoom) return;
    leaveRoom(c, true, nowMs);
    // Queued ahead of the room list that enterLobby sends.
    send(c, LeftRoom{});
    enterLobby(c);
}

void RoomServer::onSetRoomProperties(ClientSession& c, const SetRoomProperties& m, double nowMs) {
    if (c.stage != Stage::InRoom) return refuse(c, nowMs);
    Room& room = *c.room;
    if (!applyPropertySet(c, room.properties(), m.values, m.expected, m.requestId, &room)) return;
    broadcast(room, RoomPropertiesChanged{c.actor, m.values});
    // Browsing clients see only listed properties, so other keys do not touch the lobby. One
    // listed key is enough, since the whole entry is rebuilt.
    for (const auto& [key, v] : m.values)
        if (room.isListed(key)) {
            c.lobby->changed(room.name());
            break;
        }
}

void RoomServer::onSetPlayerProperties(ClientSession& c, const SetPlayerProperties& m, double nowMs) {
    if (c.stage != Stage::InRoom) return refuse(c, nowMs);
    // Always the sender's own table: nobody writes another player's.
    RoomMember* me = c.room->member(c.actor);
    if (!me || !applyPropertySet(c, me->properties, m.values, m.expected, m.requestId, nullptr)) return;
    broadcast(*c.room, PlayerPropertiesChanged{c.actor, m.values});
}

// Applies all values or none. With gold at 5, a request to set 6 while expecting 4 changes
// nothing, and the reply says gold is 5. Only such a mismatch is answered; the other refusals are
// just counted. A null listingRoom means a player's table, which also sets the flag in the reply.
bool RoomServer::applyPropertySet(ClientSession& c, PropertyTable& table, const PropertyTable& values,
                                  const PropertyTable& expected, std::uint32_t requestId, const Room* listingRoom) {
    if (holdsPlayerValue(values) || holdsPlayerValue(expected)) {
        ++stats_.malformed;
        return false;
    }
    if (!matches(table, expected)) {
        send(c, PropertiesRefused{requestId, listingRoom != nullptr, currentValues(table, values, expected)});
        return false;
    }
    // Merged in a copy, so a result over the limits leaves the real table as it was.
    PropertyTable merged = table;
    mergeProperties(merged, values);
    if (!withinTableLimits(merged, listingRoom)) {
        ++stats_.overLimit;
        return false;
    }
    table = std::move(merged);
    return true;
}

bool RoomServer::withinTableLimits(const PropertyTable& table, const Room* listingRoom,
                                   const std::vector<std::string>* listed) const {
    // A room brings its own listed keys; a caller whose room does not exist yet passes them
    // itself. With neither, only the size of the whole table is checked.
    if (listingRoom) listed = &listingRoom->listedProperties();
    if (table.size() > settings_.limits.maxPropertiesPerTable || encodedSize(table) > settings_.maxTableBytes)
        return false;
    // The listed part has its own limit because it is repeated in the room list sent to browsing
    // clients.
    return !listed || encodedSize(listedPart(table, *listed)) <= settings_.maxListedBytes;
}

void RoomServer::onInstantiate(ClientSession& c, Instantiate& m, double nowMs) {
    if (c.stage != Stage::InRoom) return refuse(c, nowMs);
    Room& room = *c.room;
    // Ids come from the sender's own block, so two clients never pick the same.
    std::int32_t first = m.viewId;
    // Summed wide: both come from the client, and an overflow must not pass the checks.
    const std::int64_t wideLast = static_cast<std::int64_t>(first) + m.viewCount - 1;
    if (wideLast > INT32_MAX) {
        send(c, ObjectDestroyed{m.viewId});
        return refuse(c, nowMs);
    }
    std::int32_t last = static_cast<std::int32_t>(wideLast);
    // With first 5 and three views the last is 7. Both ends must lie in the sender's block, and so
    // everything between does. viewsFree stands last, so its loop runs only over a count already
    // checked.
    bool valid = m.viewCount >= 1 && m.viewCount <= settings_.limits.maxViewsPerObject && first > 0 &&
                 last >= first && actorOfViewId(first) == c.actor && actorOfViewId(last) == c.actor &&
                 first % kViewIdsPerActor != 0 && !m.templateName.empty() && room.viewsFree(first, m.viewCount);
    if (!valid || room.objectCount() >= settings_.maxObjectsPerRoom) {
        // The sender already made its copy: tell it to drop it again.
        send(c, ObjectDestroyed{m.viewId});
        // A well-formed request that meets a full room is only counted; an invalid one is also an
        // offence.
        if (valid)
            ++stats_.overLimit;
        else
            refuse(c, nowMs);
        return;
    }
    NetObject o;
    o.viewId = first;
    o.viewCount = m.viewCount;
    o.owner = c.actor;
    o.templateName = std::move(m.templateName);
    o.position = m.position;
    o.rotation = m.rotation;
    o.group = m.group;
    // Copied before the object moves into the room, as the others must still be told of it.
    const ObjectCreated event = o;
    room.addObject(std::move(o));
    broadcast(room, event, c.actor);
}

void RoomServer::onDestroy(ClientSession& c, const DestroyObject& m, double nowMs) {
    if (c.stage != Stage::InRoom) return refuse(c, nowMs);
    Room& room = *c.room;
    const NetObject* o = room.objectOfView(m.viewId);
    if (!o) return;  // already gone: two clients may destroy the same food
    // The owner may destroy its object, and the master any object.
    if (o->owner != c.actor && room.master() != c.actor) {
        send(c, DestroyRefused{m.viewId});
        return refuse(c, nowMs);
    }
    // The message may name any view of the object, while destroyObject needs the first.
    destroyObject(room, o->viewId);
}

void RoomServer::onRemoteCall(ClientSession& c, RemoteCall& m, double nowMs) {
    if (c.stage != Stage::InRoom) return refuse(c, nowMs);
    Room& room = *c.room;
    // Scene views have no object record, so a missing object is a refusal only for other ids.
    const NetObject* o = isSceneViewId(m.viewId) ? nullptr : room.objectOfView(m.viewId);
    if (!isSceneViewId(m.viewId) && !o) return refuse(c, nowMs);  // its object is gone
    // A player named in a call is always the one who sent it.
    for (const auto& arg : m.args)
        if (const PlayerRef* p = arg.get<PlayerRef>(); p && p->actor != c.actor) return refuse(c, nowMs);
    // Encoded once; the buffer and all receivers get the same bytes.
    scratch_.clear();
    encodeMessage(ServerMessage{RemoteCallEvent{m.viewId, c.actor, std::move(m.method), std::move(m.args)}}, scratch_);
    // Calls meant for the master alone are not kept for late joiners.
    if (m.buffered && m.target != RpcTarget::MasterClient) {
        // Past its share or a full buffer, late joiners miss this call, but the players here still get it.
        if (room.bufferedBy(c.actor) >= settings_.maxBufferedCallsPerPlayer) {
            ++stats_.overLimit;
            offence(c, nowMs, settings_.overShareOffence);
            // The offence may have closed the sender, which takes it out of the room and can
            // destroy the room.
            if (c.closed) return;
        } else if (room.bufferedCount() >= settings_.maxBufferedCallsPerRoom && !room.dropOldestCallOfDeparted()) {
            // Reached when the buffer is full and no departed player's call could be dropped. A
            // successful drop makes the condition false, and the call is buffered below.
            ++stats_.overLimit;
        } else {
            // Stored under the object's first view id, which is what removeObject looks for when
            // it drops the calls of an object.
            room.buffer(BufferedCall{o ? o->viewId : m.viewId, c.actor, scratch_});
        }
    }
    if (m.target == RpcTarget::MasterClient) {
        // A master sending to itself has run the call already.
        if (room.master() == c.actor) return;
        // Without an active master the call is lost.
        if (RoomMember* master = room.member(room.master()); master && master->active())
            sendEncoded(*master->client, scratch_);
        return;
    }
    // All and Others reach everybody else; the sender runs "all" calls itself.
    for (auto& member : room.members())
        if (member.active() && member.actor != c.actor) sendEncoded(*member.client, scratch_);
}

void RoomServer::onStreamBatch(ClientSession& c, const StreamBatch& m, double nowMs) {
    if (c.stage != Stage::InRoom) return;  // late updates after leaving are normal
    Room& room = *c.room;
    // The largest update that still fits a datagram by itself. Larger ones are skipped below,
    // since the outbox does not split an update.
    std::size_t maxUpdate = settings_.maxDatagramBytes - framedStreamBatchOverhead();
    bool foreign = false;
    for (const StreamUpdate& u : m.updates) {
        // Scene views are written by the master, an object's views by its owner; being master
        // gives no right to another player's object.
        bool mine = isSceneViewId(u.viewId) ? room.master() == c.actor : [&] {
            const NetObject* o = room.objectOfView(u.viewId);
            return o && o->owner == c.actor;
        }();
        if (!mine) {
            // Only an object's owner writes its stream.
            ++stats_.refused;
            // Ten foreign updates in a batch raise the refused counter by ten but cost a single
            // offence after the loop, when the room is no longer needed.
            foreign = true;
            continue;
        }
        if (holdsPlayerValue(u.values)) {
            ++stats_.malformed;
            continue;
        }
        scratch_.clear();
        encodeStreamUpdate(u, scratch_);
        if (scratch_.size() > maxUpdate) {
            ++stats_.overLimit;
            continue;
        }
        for (auto& member : room.members())
            if (member.active() && member.actor != c.actor) {
                member.client->outbox.stream(scratch_, output_, stats_);
                // The outbox does not list itself for the tick, so this has to follow each update.
                queueFlush(*member.client);
            }
    }
    // Once a batch: an owner still streaming a view just destroyed is no attacker.
    if (foreign) offence(c, nowMs, settings_.refusedOffence);
}

void RoomServer::onLoadScene(ClientSession& c, LoadScene& m, double nowMs) {
    if (c.stage != Stage::InRoom || c.room->master() != c.actor) return refuse(c, nowMs);
    // Kept in the room as well as announced, because later joiners learn the scene from the joined
    // message.
    c.room->setScene(m.scene);
    broadcast(*c.room, SceneChanged{std::move(m.scene)}, c.actor);
}

// ---------------------------------------------------------------- rooms

void RoomServer::enterRoom(ClientSession& c, Room& room, bool created) {
    // The caller has checked that a seat is free; nothing here does.
    c.lobby->stopBrowsing(&c);
    // The reference points into the member vector and stays valid because nobody is added or
    // removed before the end.
    RoomMember& me = room.add(c.name, &c);
    me.rejoinTicket = newTicket();
    c.stage = Stage::InRoom;
    c.room = &room;
    c.actor = me.actor;
    // Zero means nobody is active: a new room, or one whose members are all inactive.
    bool newMaster = room.master() == 0;
    if (newMaster) room.setMaster(me.actor);
    // Goes out before the objects, since it sets up the room on the client and says how many
    // objects follow.
    send(c, joinedMessage(room, me, created, false));
    sendObjects(c, room, 0);
    broadcast(room, PlayerJoined{infoOf(me)}, me.actor);
    if (newMaster && room.playerCount() > 1) broadcast(room, MasterChanged{me.actor}, me.actor);
    c.lobby->changed(room.name());
}

JoinedRoom RoomServer::joinedMessage(const Room& room, const RoomMember& me, bool created, bool rejoined) const {
    JoinedRoom joined;
    joined.created = created;
    joined.name = room.name();
    joined.localActor = me.actor;
    joined.masterActor = room.master();
    joined.maxPlayers = room.maxPlayers();
    joined.playerTtlMs = room.playerTtlMs();
    joined.epochMs = room.epochMs();
    joined.properties = room.properties();
    joined.listedProperties = room.listedProperties();
    joined.scene = room.scene();
    for (const auto& m : room.members()) joined.players.push_back(infoOf(m));
    joined.rejoined = rejoined;
    // The ticket travels only in this message, which goes to the player it belongs to.
    joined.rejoinTicket = me.rejoinTicket;
    joined.objectCount = room.objectCount();
    return joined;
}

// Buffered calls are numbered from 0, so a bufferedFrom of 0 replays them all to a new player.
void RoomServer::sendObjects(ClientSession& c, const Room& room, std::uint64_t bufferedFrom) {
    // Every object, then the buffered calls in send order.
    for (const NetObject* o : room.objectsInOrder()) send(c, *o);
    for (const auto& call : room.bufferedCalls())
        if (call.seq >= bufferedFrom) sendEncoded(c, call.event);
}

// Four words of eight digits give 32 characters. Each word is written from its low end, so
// 0x1234abcd becomes "dcba4321".
std::string RoomServer::newTicket() {
    std::string ticket;
    for (int i = 0; i < 4; ++i) {
        unsigned word = random_();
        for (int k = 0; k < 8; ++k) ticket += hexDigit(word >> (4 * k));
    }
    return ticket;
}

// With goodbye, or without a time-to-live, the member is removed and an emptied room is destroyed,
// so callers must not touch the room afterwards. Otherwise the member keeps its place and objects
// until the deadline: a drop at 10000 with a time-to-live of 60000 lasts until 70000.
void RoomServer::leaveRoom(ClientSession& c, bool goodbye, double nowMs) {
    Room& room = *c.room;
    std::int32_t actor = c.actor;
    // The session is reset first, and the actor number was saved above because the member is
    // looked up by it.
    c.stage = Stage::InLobby;
    c.room = nullptr;
    c.actor = 0;
    RoomMember* me = room.member(actor);
    if (!me) return;
    if (goodbye || room.playerTtlMs() <= 0) {
        removeMember(room, actor);
        closeRoomIfEmpty(room);
        return;
    }
    me->client = nullptr;
    me->inactiveUntilMs = nowMs + room.playerTtlMs();
    me->bufferedSeen = room.nextBufferedSeq();
    expiries_.emplace(me->inactiveUntilMs, std::make_pair(room.id(), actor));
    broadcast(room, PlayerInactive{actor});
    // If this was the last active player, the master becomes 0 and the next to enter takes over.
    handOverMasterIfNeeded(room);
}

// objectsOwnedBy returns a separate list of ids, so objects can be destroyed while it is walked.
void RoomServer::removeMember(Room& room, std::int32_t actor) {
    // Calls on its objects go with them; those on scene views stay, because they
    // tell late joiners what became of the town (a departed player's calls are
    // the first to give way when the buffer is full).
    for (std::int32_t viewId : room.objectsOwnedBy(actor)) destroyObject(room, viewId);
    room.remove(actor);
    // The new master first: whoever a departure concerns hears of it as
    // master already (the room's notice that someone left comes from there).
    handOverMasterIfNeeded(room);
    broadcast(room, PlayerLeft{actor});
    // The entry must still exist, as at() throws otherwise; closeRoomIfEmpty therefore runs after
    // this method.
    roomsById_.at(room.id()).lobby->changed(room.name());
}

void RoomServer::handOverMasterIfNeeded(Room& room, std::int32_t exceptActor) {
    RoomMember* master = room.member(room.master());
    if (master && master->active()) return;
    std::int32_t next = room.pickMaster();
    // Also covers a room without active players whose master is 0 already.
    if (next == room.master()) return;
    room.setMaster(next);
    if (next != 0) broadcast(room, MasterChanged{next}, exceptActor);
}

// Takes the object's first view id; removeObject ignores any other.
void RoomServer::destroyObject(Room& room, std::int32_t viewId) {
    room.removeObject(viewId);
    broadcast(room, ObjectDestroyed{viewId});
}

void RoomServer::closeRoomIfEmpty(Room& room) {
    if (!room.empty()) return;
    auto it = roomsById_.find(room.id());
    // Saved before the entry is erased, because the lobby is still needed to remove the room.
    Lobby* lobby = it->second.lobby;
    roomsById_.erase(it);
    lobby->remove(room.name());  // destroys the room
    releaseIfUnused(lobby);
}

void RoomServer::expireInactive(double nowMs) {
    while (!expiries_.empty() && expiries_.begin()->first <= nowMs) {
        // Copied out, since the entry is erased next.
        auto [deadline, key] = *expiries_.begin();
        expiries_.erase(expiries_.begin());
        auto it = roomsById_.find(key.first);
        if (it == roomsById_.end()) continue;
        Room& room = *it->second.room;
        RoomMember* m = room.member(key.second);
        // A player who dropped, came back and dropped again has two entries. With deadlines 70000
        // and 95000, the first no longer matches the member and is passed over.
        if (!m || m->active() || m->inactiveUntilMs != deadline) continue;
        removeMember(room, key.second);
        closeRoomIfEmpty(room);
    }
}

// ---------------------------------------------------------------- over several processes

bool RoomServer::hasSeat(const Room& room) const {
    auto held = heldSeats_.find(room.id());
    int reserved = held == heldSeats_.end() ? 0 : held->second;
    // With four places, two players and one reservation there is room for one more; a second
    // reservation fills it. Inactive members count as players.
    return room.acceptsMoreActors() && room.playerCount() + reserved < room.maxPlayers();
}

void RoomServer::releaseSeat(std::uint64_t roomId) {
    auto it = heldSeats_.find(roomId);
    // The entry goes when the count reaches zero, so the map holds only rooms with reserved seats.
    if (it != heldSeats_.end() && --it->second <= 0) heldSeats_.erase(it);
}

void RoomServer::expireReservations(double nowMs) {
    while (!reservationExpiries_.empty() && reservationExpiries_.front().first <= nowMs) {
        auto it = reservations_.find(reservationExpiries_.front().second);
        reservationExpiries_.pop_front();
        // A token that was claimed, or spent on a failed claim, is gone already and has given its
        // seat back.
        if (it == reservations_.end()) continue;
        releaseSeat(it->second.roomId);
        reservations_.erase(it);
    }
}

void RoomServer::syncDirectory(double nowMs) {
    if (!directory_) return;
    expireReservations(nowMs);
    directoryEvents_.clear();
    directory_->take(directoryEvents_);
    // Handled before the deadlines below, so an answer that arrives in the same tick still counts.
    for (auto& e : directoryEvents_) onDirectoryEvent(e, nowMs);
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.deadlineMs > nowMs) {
            ++it;
            continue;
        }
        // A late answer finds no tag and is undone.
        Pending p = std::move(it->second);
        // Taken off the list before the client is told, so the request is finished whether or not
        // the client is still there.
        it = pending_.erase(it);
        if (ClientSession* c = waiting(p)) {
            c->awaiting = false;
            fail(*c, p.op, FailureCode::DirectoryUnavailable, failureText(FailureCode::DirectoryUnavailable));
        }
    }
    // Comes last so that changes caused by the events above are reported in the same tick.
    for (auto& [version, lobby] : lobbies_) tellDirectory(*lobby);
}

void RoomServer::tellDirectory(Lobby& lobby) {
    std::vector<std::string> changed, removed;
    lobby.takeDirectoryChanges(changed, removed);
    // Sends each room as it is now, however often it changed. A name whose room is gone is
    // skipped.
    for (const auto& name : changed)
        if (const Room* room = lobby.find(name)) directory_->update(lobby.gameVersion(), Lobby::entryFor(*room));
    for (const auto& name : removed) directory_->remove(lobby.gameVersion(), name);
    int online = lobby.unused() ? 0 : lobby.online;
    // The count is reported only when it differs from the last one sent.
    if (online != lobby.reportedOnline) {
        lobby.reportedOnline = online;
        directory_->setPlayersOnline(lobby.gameVersion(), online);
    }
}

ClientSession* RoomServer::waiting(const Pending& p) {
    auto it = sessions_.find(p.client);
    if (it == sessions_.end()) return nullptr;
    ClientSession& c = *it->second;
    // The client may have closed, changed its state or be under another version since it asked;
    // the answer then no longer concerns it.
    bool same = !c.closed && c.awaiting && c.stage == Stage::InLobby && c.lobby && c.lobby->gameVersion() == p.gameVersion;
    return same ? &c : nullptr;
}

// Records the request under a new tag and marks the client as waiting. The answer comes through
// onDirectoryEvent, or the deadline in syncDirectory ends the wait.
void RoomServer::askForSeat(ClientSession& c, Operation op, const std::string& room, std::vector<std::string> tried,
                            double nowMs) {
    std::uint64_t tag = nextTag_++;
    pending_[tag] = Pending{c.id, op, c.lobby->gameVersion(), {}, std::move(tried), nowMs + settings_.directoryAnswerMs};
    c.awaiting = true;
    directory_->requestSeat(tag, c.lobby->gameVersion(), room, c.name);
}

void RoomServer::onDirectoryEvent(DirectoryEvent& e, double nowMs) {
    using Type = DirectoryEvent::Type;
    if (e.type == Type::SeatRequested) return onSeatRequested(e.request, nowMs);
    if (e.type == Type::Claimed) return onClaimed(e, nowMs);
    if (e.type == Type::ClaimRefused || e.type == Type::SeatGranted || e.type == Type::SeatDenied) {
        auto it = pending_.find(e.tag);
        // The request has timed out already.
        if (it == pending_.end()) return;
        Pending p = std::move(it->second);
        // Removed before the answer is acted on, because a denied random join may add a new
        // request.
        pending_.erase(it);
        ClientSession* c = waiting(p);
        if (!c) return;
        // Cleared first, since joinRandom may set it again for the next room.
        c->awaiting = false;
        if (e.type == Type::SeatDenied) return onSeatDenied(p, e.code, nowMs);
        if (e.type == Type::ClaimRefused) return fail(*c, p.op, e.code, failureText(e.code));
        // The client goes there; its connection here ends when it leaves.
        return send(*c, SeatReserved{e.room.listing.name, e.address, e.token});
    }
    auto lobby = lobbies_.find(e.gameVersion);
    // The lobby may have been released since the event was queued.
    if (lobby == lobbies_.end()) return;
    Lobby& l = *lobby->second;
    const std::string& me = directory_->processId();
    switch (e.type) {
        case Type::Listed:
            // This process's own rooms are left out here and in the snapshot, as the lobby lists
            // them from its own records.
            if (e.room.host != me) l.listElsewhere(std::move(e.room));
            break;
        case Type::Unlisted: l.unlistElsewhere(e.room.listing.name, e.room.host); break;
        case Type::Snapshot: {
            std::vector<DirectoryRoom> others;
            for (auto& r : e.rooms)
                if (r.host != me) others.push_back(std::move(r));
            l.replaceElsewhere(std::move(others));
            break;
        }
        case Type::PlayersElsewhere: l.onlineElsewhere = e.count; break;
        default: break;
    }
}

void RoomServer::onClaimed(DirectoryEvent& e, double nowMs) {
    const std::string& name = e.room.listing.name;
    auto it = pending_.find(e.tag);
    ClientSession* c = nullptr;
    Pending p;
    if (it != pending_.end()) {
        p = std::move(it->second);
        pending_.erase(it);
        c = waiting(p);
    }
    auto held = lobbies_.find(e.gameVersion);
    // Giving back a name that a room here uses would take that live room out of the directory, so
    // this is checked before any removal.
    bool heldHere = held != lobbies_.end() && held->second->find(name);
    // Nobody waits for it any more: the name goes back.
    if (!c) {
        if (!heldHere) directory_->remove(e.gameVersion, name);
        return;
    }
    c->awaiting = false;
    if (heldHere) return fail(*c, Operation::CreateRoom, FailureCode::NameTaken, failureText(FailureCode::NameTaken));
    Lobby& lobby = *c->lobby;
    // Asked again because other rooms may have been made while the claim was under way.
    if (lobby.roomCount() >= settings_.maxRoomsPerLobby) {
        directory_->remove(e.gameVersion, name);
        return fail(*c, Operation::CreateRoom, FailureCode::TooManyRooms, "The service holds too many rooms.");
    }
    Room& room = lobby.create(nextRoomId_++, name, p.options, nowMs);
    // Replaces the local number with the one counted over the whole service, which joinRandom
    // needs to compare rooms by age.
    room.setOrder(e.room.order);
    roomsById_[room.id()] = RoomPlace{&room, &lobby};
    enterRoom(*c, room, true);
}

// Each path gives an answer, since the asking process has a client waiting. A granted seat is held
// under a token until it is claimed or expires.
void RoomServer::onSeatRequested(const SeatRequest& r, double nowMs) {
    auto lobby = lobbies_.find(r.gameVersion);
    Room* room = lobby == lobbies_.end() ? nullptr : lobby->second->find(r.room);
    if (!room) return directory_->answerSeat(r, FailureCode::RoomNotFound, {});
    if (!hasSeat(*room)) return directory_->answerSeat(r, FailureCode::RoomFull, {});
    // Held for this room and this player alone, for a short while: a
    // capability, so 128 bits nobody can guess.
    std::string token = randomHex(16);
    double expires = nowMs + settings_.seatReservationMs;
    reservations_[token] = Reservation{room->id(), r.gameVersion, r.room, r.player, expires};
    // Reservations all last equally long, so appending keeps the earliest at the front.
    reservationExpiries_.emplace_back(expires, token);
    // Must match one releaseSeat, made when the token is used or expires.
    ++heldSeats_[room->id()];
    directory_->answerSeat(r, FailureCode::None, token);
}

void RoomServer::onSeatDenied(const Pending& p, FailureCode code, double nowMs) {
    ClientSession& c = *sessions_.at(p.client);
    // The tried list already names the room that refused, so the search moves on and ends after a
    // few rounds. If the directory is unavailable, asking again is pointless.
    if (p.op == Operation::JoinRandomRoom && code != FailureCode::DirectoryUnavailable) return joinRandom(c, p.tried, nowMs);
    fail(c, p.op, code, failureText(code));
}

void RoomServer::onClaimSeat(ClientSession& c, const ClaimSeat& m, double nowMs) {
    if (c.stage != Stage::InLobby || c.awaiting)
        return fail(c, Operation::ClaimSeat, FailureCode::WrongState, "Already in a room.");
    auto it = reservations_.find(m.token);
    // The token must be unexpired and shown for the same room and version by a player of the same
    // name.
    bool valid = it != reservations_.end() && it->second.expiresMs > nowMs && it->second.room == m.name &&
                 it->second.gameVersion == c.lobby->gameVersion() && it->second.player == c.name;
    std::uint64_t roomId = 0;
    if (it != reservations_.end()) {
        // One try: a token shown for anything else is spent all the same.
        roomId = it->second.roomId;
        // The seat is given back before the player enters; otherwise the place would count twice,
        // as reservation and as member.
        releaseSeat(roomId);
        reservations_.erase(it);
    }
    if (!valid) {
        fail(c, Operation::ClaimSeat, FailureCode::SeatRefused, failureText(FailureCode::SeatRefused));
        return refuse(c, nowMs);
    }
    auto place = roomsById_.find(roomId);
    // The room may have closed while the seat was held. Room ids come from a counter, so the old
    // id does not lead to a newer room.
    if (place == roomsById_.end()) return fail(c, Operation::ClaimSeat, FailureCode::RoomNotFound, "Room not found.");
    Room& room = *place->second.room;
    if (room.full() || !room.acceptsMoreActors()) return fail(c, Operation::ClaimSeat, FailureCode::RoomFull, "Room full.");
    enterRoom(c, room, false);
}

// ---------------------------------------------------------------- lobbies

Lobby& RoomServer::lobbyFor(const std::string& gameVersion, const std::string& address) {
    // Makes the lobby on first use, charges it to the address that named the version and starts
    // watching the version in the directory.
    auto& slot = lobbies_[gameVersion];
    if (!slot) {
        slot = std::make_unique<Lobby>(gameVersion, address);
        if (AddressRecord* a = addressOf(address)) ++a->lobbiesOpened;
        if (directory_) directory_->watch(gameVersion);
    }
    return *slot;
}

void RoomServer::releaseIfUnused(Lobby* lobby) {
    if (!lobby || !lobby->unused()) return;
    if (directory_) {
        // The last removals and the online count must go out now, as they are lost with the lobby.
        tellDirectory(*lobby);
        directory_->unwatch(lobby->gameVersion());
    }
    // Copied because the next line destroys the lobby that owns the string. Callers must not use
    // their lobby pointer after this method.
    std::string opener = lobby->openedBy();
    lobbies_.erase(lobby->gameVersion());
    if (AddressRecord* a = addressOf(opener)) --a->lobbiesOpened;
    dropAddressIfIdle(opener);
}

void RoomServer::enterLobby(ClientSession& c) {
    c.stage = Stage::InLobby;
    // From here on the client also gets the updates of pushLobbies, which build on the full list
    // sent next.
    c.lobby->startBrowsing(&c);
    sendRoomList(c, *c.lobby);
    send(c, statsOf(*c.lobby));
}

void RoomServer::sendRoomList(ClientSession& c, Lobby& lobby) {
    // The whole list, in pieces that keep each message small.
    RoomList list;
    list.replace = true;
    // Rooms held here come first, and a room elsewhere with the same name is left out, so no name
    // appears twice.
    for (Room* room : lobby.roomsInOrder()) list.rooms.push_back(Lobby::entryFor(*room));
    for (const auto& [name, room] : lobby.roomsElsewhere())
        if (!lobby.find(name)) list.rooms.push_back(room.listing);
    for (const RoomList& piece : splitRoomList(std::move(list), settings_.maxRoomListMessageBytes, settings_.roomListChunk))
        send(c, piece);
}

LobbyStats RoomServer::statsOf(const Lobby& lobby) const {
    return LobbyStats{lobby.online + lobby.onlineElsewhere, lobby.listedCount()};
}

void RoomServer::pushLobbies(double nowMs) {
    for (auto& [version, lobby] : lobbies_) {
        if (lobby->hasChanges() && nowMs >= lobby->nextListPushMs) {
            std::size_t bytes = 0;
            // The changes are taken even when nobody is browsing; a client who comes later gets
            // the full list.
            for (const RoomList& piece :
                 splitRoomList(lobby->takeChanges(), settings_.maxRoomListMessageBytes, settings_.roomListChunk)) {
                scratch_.clear();
                encodeMessage(ServerMessage{piece}, scratch_);
                for (ClientSession* c : lobby->browsing()) sendEncoded(*c, scratch_);
                bytes += scratch_.size();
            }
            // The more a push costs, the longer the next one waits: 20000 bytes to 100 clients
            // make 2000000, which at 1000000 bytes a second means 2000 ms, unless the normal
            // interval is longer.
            double cost = static_cast<double>(bytes) * static_cast<double>(lobby->browsing().size());
            lobby->nextListPushMs =
                nowMs + std::max(settings_.roomListIntervalMs, 1000.0 * cost / settings_.roomListBytesPerSecond);
        }
        if (nowMs - lobby->lastStatsPushMs >= settings_.lobbyStatsIntervalMs) {
            lobby->lastStatsPushMs = nowMs;
            LobbyStats now = statsOf(*lobby);
            // Unchanged numbers are not sent again. The stored ones start at -1, so the first
            // comparison finds a difference.
            if (now.playersOnline != lobby->lastStats.playersOnline || now.rooms != lobby->lastStats.rooms) {
                lobby->lastStats = now;
                for (ClientSession* c : lobby->browsing()) send(*c, now);
            }
        }
    }
}

// ---------------------------------------------------------------- sending

template <class M>
void RoomServer::send(ClientSession& c, const M& message) {
    // Has a buffer of its own, leaving scratch_ to callers that keep an encoded message there.
    Bytes bytes;
    encodeMessage(ServerMessage{message}, bytes);
    sendEncoded(c, bytes);
}

void RoomServer::sendEncoded(ClientSession& c, ByteSpan encoded) {
    c.outbox.reliable(encoded, output_, stats_);
    queueFlush(c);
}

template <class M>
void RoomServer::broadcast(Room& room, const M& message, std::int32_t exceptActor) {
    // Encoded once for all receivers. Inactive members have no client and are passed over.
    Bytes bytes;
    encodeMessage(ServerMessage{message}, bytes);
    for (auto& member : room.members())
        if (member.active() && member.actor != exceptActor) sendEncoded(*member.client, bytes);
}

void RoomServer::queueFlush(ClientSession& c) {
    // The flag keeps a client from being listed twice between two flushes.
    if (c.outbox.queued) return;
    c.outbox.queued = true;
    toFlush_.push_back(&c);
}

// Reports a refused operation and nothing more: the client stays connected and its offence score
// is unchanged.
void RoomServer::fail(ClientSession& c, Operation op, FailureCode code, const std::string& message) {
    send(c, OperationFailed{op, code, message});
}

// ---------------------------------------------------------------- misbehaviour

void RoomServer::offence(ClientSession& c, double nowMs, double weight) {
    if (c.closed) return;
    // With a limit of 10, eleven offences of weight 1 at the same moment cut the client off,
    // because the score must exceed the limit.
    if (c.guard.offend(nowMs, settings_.offenceLimit, settings_.offencesForgivenPerSecond, weight)) {
        ++stats_.offendersDisconnected;
        if (AddressRecord* a = addressOf(c.address)) {
            // Not straight back under a new connection.
            a->barredUntilMs = nowMs + settings_.offenderBanMs;
            // The bar is kept in the record for new connections and in bars_ for the tick, which
            // lifts it.
            bars_.emplace(a->barredUntilMs, c.address);
        }
        close(c, FailureCode::Misbehaving, "Too many bad messages.", nowMs);
    }
}

void RoomServer::refuse(ClientSession& c, double nowMs) {
    ++stats_.refused;
    offence(c, nowMs, settings_.refusedOffence);
}

// Takes the client out of room and lobby, sends the reason and disconnects. The session object
// remains until forgetClosed, because callers up the stack still hold a reference to it.
void RoomServer::close(ClientSession& c, FailureCode code, const std::string& message, double nowMs) {
    if (c.closed) return;
    // Cut off clients leave at once: no time-to-live for them, and an
    // offender's buffered calls go with it.
    if (c.stage == Stage::InRoom) {
        // Must come before leaveRoom, which clears the session's room and actor.
        if (code == FailureCode::Misbehaving) c.room->dropBufferedCallsOf(c.actor);
        leaveRoom(c, true, nowMs);
    }
    Lobby* lobby = c.lobby;
    if (lobby) {
        lobby->stopBrowsing(&c);
        --lobby->online;
        c.lobby = nullptr;
    }
    send(c, Refused{code, message});
    // Flushed at once, since the session is gone before the next tick could do it.
    c.outbox.flush(output_, stats_);
    c.closed = true;
    c.closeReason = message;
    output_.disconnect(c.id);
    closed_.push_back(c.id);
    // Last, because it may destroy the lobby.
    releaseIfUnused(lobby);
}

void RoomServer::closeLateHellos(double nowMs) {
    while (!helloDeadlines_.empty() && helloDeadlines_.front().first <= nowMs) {
        ClientId id = helloDeadlines_.front().second;
        helloDeadlines_.pop_front();
        auto it = sessions_.find(id);
        // Clients that greeted in time stay in the queue and are skipped here. The session's own
        // deadline is compared too, so an old entry cannot end a newer session under the same id.
        if (it != sessions_.end() && it->second->stage == Stage::AwaitingHello && it->second->helloDueMs <= nowMs)
            close(*it->second, FailureCode::HelloTimeout, "No hello in time.", nowMs);
    }
}

// Called where no session reference is used afterwards, at the end of the transport events and
// before the flush in tick.
void RoomServer::forgetClosed() {
    for (ClientId id : closed_) forget(id);
    closed_.clear();
}

void RoomServer::forget(ClientId client) {
    auto it = sessions_.find(client);
    if (it == sessions_.end()) return;
    ClientSession* c = it->second.get();
    // The flush list holds bare pointers, so the session has to leave it before it is destroyed.
    toFlush_.erase(std::remove(toFlush_.begin(), toFlush_.end(), c), toFlush_.end());
    // Copied because the session that owns it is erased next.
    std::string address = c->address;
    sessions_.erase(it);
    if (AddressRecord* a = addressOf(address)) {
        --a->sessions;
        dropAddressIfIdle(address);
    }
}

RoomServer::AddressRecord* RoomServer::addressOf(const std::string& address) {
    if (address.empty()) return nullptr;
    // Creates an empty record for an address not seen before; dropAddressIfIdle removes it once
    // nothing is counted.
    return &addresses_[address];
}

void RoomServer::dropAddressIfIdle(const std::string& address) {
    auto it = addresses_.find(address);
    if (it == addresses_.end()) return;
    const AddressRecord& a = it->second;
    // A barred address keeps its record without any session, otherwise reconnecting would lift the
    // bar.
    if (a.sessions == 0 && a.lobbiesOpened == 0 && a.barredUntilMs == 0) addresses_.erase(it);
}

}  // namespace st
