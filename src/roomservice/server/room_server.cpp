#include "roomservice/server/room_server.h"

#include <algorithm>
#include <cstdint>

namespace st {
namespace {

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

PropertyTable currentValues(const PropertyTable& table, const PropertyTable& a, const PropertyTable& b) {
    PropertyTable out;
    for (const auto* keys : {&a, &b})
        for (const auto& [key, v] : *keys) {
            auto it = table.find(key);
            out[key] = it == table.end() ? NetValue() : it->second;
        }
    return out;
}

std::size_t sizeAfterMerge(const PropertyTable& table, const PropertyTable& changes) {
    std::size_t n = table.size();
    for (const auto& [key, v] : changes) {
        bool present = table.count(key) > 0;
        if (v.isNull() && present) --n;
        if (!v.isNull() && !present) ++n;
    }
    return n;
}

}  // namespace

RoomServer::RoomServer(ServerSettings settings, ServerOutput& output) : settings_(settings), output_(output) {}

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

void RoomServer::clientConnected(ClientId client, double nowMs) {
    ++stats_.connections;
    sessions_[client] = std::make_unique<ClientSession>(client, settings_, nowMs);
}

void RoomServer::clientDisconnected(ClientId client, double nowMs) {
    auto it = sessions_.find(client);
    if (it == sessions_.end()) return;
    ClientSession& c = *it->second;
    if (c.stage == Stage::InRoom) leaveRoom(c, false, nowMs);
    if (c.lobby) {
        c.lobby->stopBrowsing(&c);
        --c.lobby->online;
    }
    forget(client);
}

void RoomServer::packetReceived(ClientId client, ByteSpan packet, double nowMs) {
    auto it = sessions_.find(client);
    if (it == sessions_.end()) return;
    ClientSession& c = *it->second;
    if (c.closed) return;
    ++stats_.packetsIn;
    stats_.bytesIn += packet.size();
    if (packet.size() > settings_.limits.maxPacketBytes) {
        ++stats_.overLimit;
        offence(c, nowMs);
    } else {
        PacketSplitter messages(packet, settings_.limits.maxMessageBytes);
        ByteSpan bytes;
        while (!c.closed && messages.next(bytes)) {
            ++stats_.messagesIn;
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
        if (messages.malformed() && !c.closed) {
            ++stats_.malformed;
            offence(c, nowMs);
        }
    }
    if (c.closed) forget(client);
}

void RoomServer::tick(double nowMs) {
    expireInactive(nowMs);
    pushLobbies(nowMs);
    std::vector<ClientSession*> flushing;
    flushing.swap(toFlush_);
    for (ClientSession* c : flushing) {
        c->outbox.queued = false;
        c->outbox.flush(output_, stats_);
    }
}

// ---------------------------------------------------------------- messages

void RoomServer::handle(ClientSession& c, ClientMessage& message, double nowMs) {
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
            else if constexpr (std::is_same_v<M, LeaveRoom>) onLeaveRoom(c, nowMs);
            else if constexpr (std::is_same_v<M, SetRoomProperties>) onSetRoomProperties(c, m);
            else if constexpr (std::is_same_v<M, SetPlayerProperties>) onSetPlayerProperties(c, m);
            else if constexpr (std::is_same_v<M, Instantiate>) onInstantiate(c, m);
            else if constexpr (std::is_same_v<M, Destroy>) onDestroy(c, m);
            else if constexpr (std::is_same_v<M, RemoteCall>) onRemoteCall(c, m);
            else if constexpr (std::is_same_v<M, StreamBatch>) onStreamBatch(c, m);
            else if constexpr (std::is_same_v<M, LoadScene>) onLoadScene(c, m);
        },
        message);
}

void RoomServer::onHello(ClientSession& c, Hello& m, double nowMs) {
    if (c.stage != Stage::AwaitingHello) {
        ++stats_.malformed;
        return offence(c, nowMs);
    }
    if (m.protocol != kProtocolVersion)
        return close(c, FailureCode::ProtocolMismatch, "This client speaks another protocol version.", nowMs);
    if (!lobbies_.count(m.gameVersion) && static_cast<int>(lobbies_.size()) >= settings_.maxLobbies)
        return close(c, FailureCode::ServerFull, "This service takes no further game versions.", nowMs);
    c.name = std::move(m.playerName);
    c.lobby = &lobbyFor(m.gameVersion);
    ++c.lobby->online;
    send(c, Welcome{kProtocolVersion, nowMs});
    enterLobby(c, nowMs);
}

void RoomServer::onPing(ClientSession& c, const Ping& m, double nowMs) {
    // Answered at once and on its own, so the time it carries is fresh.
    Bytes packet;
    appendFramedMessage(packet, ServerMessage{Pong{m.clientTimeMs, nowMs}});
    output_.send(c.id, packet, Delivery::Unreliable);
    ++stats_.messagesOut;
    ++stats_.packetsOut;
    stats_.bytesOut += packet.size();
}

void RoomServer::onSetPlayerName(ClientSession& c, SetPlayerName& m) {
    c.name = m.name;
    if (c.stage != Stage::InRoom) return;
    if (RoomMember* me = c.room->member(c.actor)) me->name = c.name;
    broadcast(*c.room, PlayerRenamed{c.actor, c.name});
}

void RoomServer::onCreateRoom(ClientSession& c, CreateRoom& m, double nowMs) {
    if (c.stage != Stage::InLobby)
        return fail(c, Operation::CreateRoom, FailureCode::WrongState, "Already in a room.");
    RoomOptions& o = m.options;
    if (o.maxPlayers == 0) o.maxPlayers = settings_.maxPlayersPerRoom;
    if (o.maxPlayers < 0 || o.maxPlayers > settings_.maxPlayersPerRoom || o.playerTtlMs < 0 ||
        o.playerTtlMs > settings_.maxPlayerTtlMs || holdsPlayerValue(o.properties))
        return fail(c, Operation::CreateRoom, FailureCode::InvalidOptions, "Invalid room options.");
    Lobby& lobby = *c.lobby;
    if (lobby.roomCount() >= settings_.maxRoomsPerLobby)
        return fail(c, Operation::CreateRoom, FailureCode::TooManyRooms, "The service holds too many rooms.");
    if (m.name.empty()) {
        do m.name = "Room " + std::to_string(++generatedNames_);
        while (lobby.find(m.name));
    } else if (lobby.find(m.name)) {
        return fail(c, Operation::CreateRoom, FailureCode::NameTaken, "A room with this name already exists.");
    }
    Room& room = lobby.create(nextRoomId_++, m.name, o, nowMs);
    roomsById_[room.id()] = RoomPlace{&room, &lobby};
    enterRoom(c, room, true, nowMs);
}

void RoomServer::onJoinRoom(ClientSession& c, const JoinRoom& m, double nowMs) {
    if (c.stage != Stage::InLobby) return fail(c, Operation::JoinRoom, FailureCode::WrongState, "Already in a room.");
    Room* room = c.lobby->find(m.name);
    if (!room) return fail(c, Operation::JoinRoom, FailureCode::RoomNotFound, "Room not found.");
    if (room->full() || !room->acceptsMoreActors())
        return fail(c, Operation::JoinRoom, FailureCode::RoomFull, "Room full.");
    enterRoom(c, *room, false, nowMs);
}

void RoomServer::onJoinRandomRoom(ClientSession& c, double nowMs) {
    if (c.stage != Stage::InLobby)
        return fail(c, Operation::JoinRandomRoom, FailureCode::WrongState, "Already in a room.");
    // The oldest room with a free place, so rooms fill up before new ones start.
    for (Room* room : c.lobby->roomsInOrder())
        if (!room->full() && room->acceptsMoreActors()) return enterRoom(c, *room, false, nowMs);
    fail(c, Operation::JoinRandomRoom, FailureCode::NoOpenRoom, "No open room found.");
}

void RoomServer::onLeaveRoom(ClientSession& c, double nowMs) {
    if (c.stage != Stage::InRoom) return;
    leaveRoom(c, true, nowMs);
    send(c, LeftRoom{});
    enterLobby(c, nowMs);
}

void RoomServer::onSetRoomProperties(ClientSession& c, const SetRoomProperties& m) {
    if (c.stage != Stage::InRoom) {
        ++stats_.refused;
        return;
    }
    Room& room = *c.room;
    if (holdsPlayerValue(m.values) || holdsPlayerValue(m.expected)) {
        ++stats_.malformed;
        return;
    }
    if (!matches(room.properties(), m.expected))
        return send(c, PropertiesRefused{m.requestId, true, currentValues(room.properties(), m.values, m.expected)});
    if (sizeAfterMerge(room.properties(), m.values) > settings_.limits.maxPropertiesPerTable) {
        ++stats_.overLimit;
        return;
    }
    mergeProperties(room.properties(), m.values);
    broadcast(room, RoomPropertiesChanged{c.actor, m.values});
    for (const auto& [key, v] : m.values)
        if (room.isListed(key)) {
            c.lobby->changed(room.name());
            break;
        }
}

void RoomServer::onSetPlayerProperties(ClientSession& c, const SetPlayerProperties& m) {
    if (c.stage != Stage::InRoom) {
        ++stats_.refused;
        return;
    }
    // Always the sender's own table: nobody writes another player's.
    RoomMember* me = c.room->member(c.actor);
    if (!me) return;
    if (holdsPlayerValue(m.values) || holdsPlayerValue(m.expected)) {
        ++stats_.malformed;
        return;
    }
    if (!matches(me->properties, m.expected))
        return send(c, PropertiesRefused{m.requestId, false, currentValues(me->properties, m.values, m.expected)});
    if (sizeAfterMerge(me->properties, m.values) > settings_.limits.maxPropertiesPerTable) {
        ++stats_.overLimit;
        return;
    }
    mergeProperties(me->properties, m.values);
    broadcast(*c.room, PlayerPropertiesChanged{c.actor, m.values});
}

void RoomServer::onInstantiate(ClientSession& c, Instantiate& m) {
    if (c.stage != Stage::InRoom) {
        ++stats_.refused;
        return;
    }
    Room& room = *c.room;
    // Ids come from the sender's own block, so two clients never pick the same.
    std::int32_t first = m.viewId;
    // Summed wide: both come from the client, and an overflow must not pass the checks.
    const std::int64_t wideLast = static_cast<std::int64_t>(first) + m.viewCount - 1;
    if (wideLast > INT32_MAX) {
        ++stats_.refused;
        return send(c, ObjectDestroyed{m.viewId});
    }
    std::int32_t last = static_cast<std::int32_t>(wideLast);
    bool valid = m.viewCount >= 1 && m.viewCount <= settings_.limits.maxViewsPerObject && first > 0 &&
                 last >= first && actorOfViewId(first) == c.actor && actorOfViewId(last) == c.actor &&
                 first % kViewIdsPerActor != 0 && !m.templateName.empty() && room.viewsFree(first, m.viewCount);
    if (!valid || room.objectCount() >= settings_.maxObjectsPerRoom) {
        if (valid)
            ++stats_.overLimit;
        else
            ++stats_.refused;
        // The sender already made its copy: tell it to drop it again.
        return send(c, ObjectDestroyed{m.viewId});
    }
    NetObject o;
    o.viewId = first;
    o.viewCount = m.viewCount;
    o.owner = c.actor;
    o.templateName = std::move(m.templateName);
    o.position = m.position;
    o.rotation = m.rotation;
    o.group = m.group;
    const ObjectCreated event = o;
    room.addObject(std::move(o));
    broadcast(room, event, c.actor);
}

void RoomServer::onDestroy(ClientSession& c, const Destroy& m) {
    if (c.stage != Stage::InRoom) {
        ++stats_.refused;
        return;
    }
    Room& room = *c.room;
    const NetObject* o = room.objectOfView(m.viewId);
    if (!o) return;  // already gone: two clients may destroy the same food
    if (o->owner != c.actor && room.master() != c.actor) {
        ++stats_.refused;
        return send(c, DestroyRefused{m.viewId});
    }
    destroyObject(room, o->viewId);
}

void RoomServer::onRemoteCall(ClientSession& c, RemoteCall& m) {
    if (c.stage != Stage::InRoom) {
        ++stats_.refused;
        return;
    }
    Room& room = *c.room;
    const NetObject* o = isSceneViewId(m.viewId) ? nullptr : room.objectOfView(m.viewId);
    if (!isSceneViewId(m.viewId) && !o) {
        ++stats_.refused;  // its object is gone
        return;
    }
    // A player named in a call is always the one who sent it.
    for (const auto& arg : m.args)
        if (const PlayerRef* p = arg.get<PlayerRef>(); p && p->actor != c.actor) {
            ++stats_.refused;
            return;
        }
    scratch_.clear();
    encodeMessage(ServerMessage{RemoteCallEvent{m.viewId, c.actor, std::move(m.method), std::move(m.args)}}, scratch_);
    if (m.buffered && m.target != RpcTarget::MasterClient) {
        // A full buffer costs late joiners this call, but the players here still get it.
        if (room.bufferedCount() >= settings_.maxBufferedCallsPerRoom)
            ++stats_.overLimit;
        else
            room.buffer(BufferedCall{o ? o->viewId : m.viewId, scratch_});
    }
    if (m.target == RpcTarget::MasterClient) {
        // A master sending to itself has run the call already.
        if (room.master() == c.actor) return;
        if (RoomMember* master = room.member(room.master()); master && master->active())
            sendEncoded(*master->client, scratch_);
        return;
    }
    // All and Others reach everybody else; the sender runs "all" calls itself.
    for (auto& member : room.members())
        if (member.active() && member.actor != c.actor) sendEncoded(*member.client, scratch_);
}

void RoomServer::onStreamBatch(ClientSession& c, const StreamBatch& m) {
    if (c.stage != Stage::InRoom) return;  // late updates after leaving are normal
    Room& room = *c.room;
    std::size_t maxUpdate = settings_.maxDatagramBytes - framedStreamBatchOverhead();
    for (const StreamUpdate& u : m.updates) {
        bool mine = isSceneViewId(u.viewId) ? room.master() == c.actor : [&] {
            const NetObject* o = room.objectOfView(u.viewId);
            return o && o->owner == c.actor;
        }();
        if (!mine) {
            // Only an object's owner writes its stream.
            ++stats_.refused;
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
                queueFlush(*member.client);
            }
    }
}

void RoomServer::onLoadScene(ClientSession& c, LoadScene& m) {
    if (c.stage != Stage::InRoom || c.room->master() != c.actor) {
        ++stats_.refused;
        return;
    }
    c.room->setScene(m.scene);
    broadcast(*c.room, SceneChanged{std::move(m.scene)}, c.actor);
}

// ---------------------------------------------------------------- rooms

void RoomServer::enterRoom(ClientSession& c, Room& room, bool created, double nowMs) {
    (void)nowMs;
    c.lobby->stopBrowsing(&c);
    RoomMember& me = room.add(c.name, &c);
    c.stage = Stage::InRoom;
    c.room = &room;
    c.actor = me.actor;
    bool newMaster = room.master() == 0;
    if (newMaster) room.setMaster(me.actor);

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
    send(c, joined);
    // A late joiner gets every object, then the buffered calls in send order.
    for (const NetObject* o : room.objectsInOrder())
        send(c, *o);
    for (const auto& call : room.bufferedCalls()) sendEncoded(c, call.event);

    broadcast(room, PlayerJoined{infoOf(me)}, me.actor);
    if (newMaster && room.playerCount() > 1) broadcast(room, MasterChanged{me.actor}, me.actor);
    c.lobby->changed(room.name());
}

void RoomServer::leaveRoom(ClientSession& c, bool goodbye, double nowMs) {
    Room& room = *c.room;
    std::int32_t actor = c.actor;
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
    expiries_.emplace(me->inactiveUntilMs, std::make_pair(room.id(), actor));
    broadcast(room, PlayerInactive{actor});
    handOverMasterIfNeeded(room);
}

void RoomServer::removeMember(Room& room, std::int32_t actor) {
    for (std::int32_t viewId : room.objectsOwnedBy(actor)) destroyObject(room, viewId);
    room.remove(actor);
    broadcast(room, PlayerLeft{actor});
    handOverMasterIfNeeded(room);
    roomsById_.at(room.id()).lobby->changed(room.name());
}

void RoomServer::handOverMasterIfNeeded(Room& room) {
    RoomMember* master = room.member(room.master());
    if (master && master->active()) return;
    std::int32_t next = room.pickMaster();
    if (next == room.master()) return;
    room.setMaster(next);
    if (next != 0) broadcast(room, MasterChanged{next});
}

void RoomServer::destroyObject(Room& room, std::int32_t viewId) {
    room.removeObject(viewId);
    broadcast(room, ObjectDestroyed{viewId});
}

void RoomServer::closeRoomIfEmpty(Room& room) {
    if (!room.empty()) return;
    auto it = roomsById_.find(room.id());
    Lobby* lobby = it->second.lobby;
    roomsById_.erase(it);
    lobby->remove(room.name());  // destroys the room
}

void RoomServer::expireInactive(double nowMs) {
    while (!expiries_.empty() && expiries_.begin()->first <= nowMs) {
        auto [deadline, key] = *expiries_.begin();
        expiries_.erase(expiries_.begin());
        auto it = roomsById_.find(key.first);
        if (it == roomsById_.end()) continue;
        Room& room = *it->second.room;
        RoomMember* m = room.member(key.second);
        if (!m || m->active() || m->inactiveUntilMs != deadline) continue;
        removeMember(room, key.second);
        closeRoomIfEmpty(room);
    }
}

// ---------------------------------------------------------------- lobbies

Lobby& RoomServer::lobbyFor(const std::string& gameVersion) {
    auto& slot = lobbies_[gameVersion];
    if (!slot) slot = std::make_unique<Lobby>(gameVersion);
    return *slot;
}

void RoomServer::enterLobby(ClientSession& c, double nowMs) {
    (void)nowMs;
    c.stage = Stage::InLobby;
    c.lobby->startBrowsing(&c);
    sendRoomList(c, *c.lobby);
    send(c, statsOf(*c.lobby));
}

void RoomServer::sendRoomList(ClientSession& c, Lobby& lobby) {
    // The whole list, in pieces that keep each message small.
    RoomList list;
    list.replace = true;
    for (Room* room : lobby.roomsInOrder()) {
        list.rooms.push_back(Lobby::entryFor(*room));
        if (list.rooms.size() >= settings_.roomListChunk) {
            send(c, list);
            list = RoomList{};
        }
    }
    if (list.replace || !list.rooms.empty()) send(c, list);
}

LobbyStats RoomServer::statsOf(const Lobby& lobby) const { return LobbyStats{lobby.online, lobby.roomCount()}; }

void RoomServer::pushLobbies(double nowMs) {
    for (auto& [version, lobby] : lobbies_) {
        if (lobby->hasChanges() && nowMs >= lobby->nextListPushMs) {
            RoomList changes = lobby->takeChanges();
            scratch_.clear();
            encodeMessage(ServerMessage{changes}, scratch_);
            for (ClientSession* c : lobby->browsing()) sendEncoded(*c, scratch_);
            double cost = static_cast<double>(scratch_.size()) * static_cast<double>(lobby->browsing().size());
            lobby->nextListPushMs =
                nowMs + std::max(settings_.roomListIntervalMs, 1000.0 * cost / settings_.roomListBytesPerSecond);
        }
        if (nowMs - lobby->lastStatsPushMs >= settings_.lobbyStatsIntervalMs) {
            lobby->lastStatsPushMs = nowMs;
            LobbyStats now = statsOf(*lobby);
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
    Bytes bytes;
    encodeMessage(ServerMessage{message}, bytes);
    for (auto& member : room.members())
        if (member.active() && member.actor != exceptActor) sendEncoded(*member.client, bytes);
}

void RoomServer::queueFlush(ClientSession& c) {
    if (c.outbox.queued) return;
    c.outbox.queued = true;
    toFlush_.push_back(&c);
}

void RoomServer::fail(ClientSession& c, Operation op, FailureCode code, const std::string& message) {
    send(c, OperationFailed{op, code, message});
}

// ---------------------------------------------------------------- misbehaviour

void RoomServer::offence(ClientSession& c, double nowMs) {
    if (c.guard.offend(nowMs, settings_.offenceLimit, settings_.offencesForgivenPerSecond)) {
        ++stats_.offendersDisconnected;
        close(c, FailureCode::Misbehaving, "Too many bad messages.", nowMs);
    }
}

void RoomServer::close(ClientSession& c, FailureCode code, const std::string& message, double nowMs) {
    if (c.closed) return;
    // Cut off clients leave at once: no time-to-live for them.
    if (c.stage == Stage::InRoom) leaveRoom(c, true, nowMs);
    if (c.lobby) {
        c.lobby->stopBrowsing(&c);
        --c.lobby->online;
        c.lobby = nullptr;
    }
    send(c, Refused{code, message});
    c.outbox.flush(output_, stats_);
    c.closed = true;
    output_.disconnect(c.id);
}

void RoomServer::forget(ClientId client) {
    auto it = sessions_.find(client);
    if (it == sessions_.end()) return;
    ClientSession* c = it->second.get();
    toFlush_.erase(std::remove(toFlush_.begin(), toFlush_.end(), c), toFlush_.end());
    sessions_.erase(it);
}

}  // namespace st
