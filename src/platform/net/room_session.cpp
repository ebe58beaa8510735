#include "platform/net/room_session.h"

#include <algorithm>
#include <cmath>

namespace st {
namespace {
constexpr int kMaxAddAttempts = 32;
constexpr std::size_t kMaxDatagramBytes = 1200;
}  // namespace

RoomSession::RoomSession(RoomClientSettings settings, TransportFactory makeTransport, LocalClock clock,
                         RoomSessionEvents& events)
    : settings_(std::move(settings)), makeTransport_(std::move(makeTransport)), localClock_(std::move(clock)), events_(events),
      local_(std::make_shared<PlayerRecord>()) {
    local_->local = true;
}

RoomSession::~RoomSession() = default;

// ---------------------------------------------------------------- connection

bool RoomSession::connect(const std::string& gameVersion) {
    if (state_ != ClientState::PeerCreated && state_ != ClientState::Disconnected) return false;
    gameVersion_ = gameVersion;
    welcomed_ = false;
    disconnectRequested_ = false;
    refusal_ = FailureCode::None;
    clock_.reset();
    transport_ = makeTransport_();
    if (!transport_) return false;
    lastAddress_ = transport_->address();
    state_ = ClientState::Connecting;
    if (!transport_->connect()) {
        transport_.reset();
        Incoming failed;
        failed.kind = Incoming::Kind::ConnectFailed;
        failed.failure = ConnectFailure::AddressInvalid;
        queue_.push_back(std::move(failed));
    }
    return true;
}

void RoomSession::disconnect() {
    if (!transport_ || state_ == ClientState::Disconnecting) return;
    flush();
    disconnectRequested_ = true;
    state_ = ClientState::Disconnecting;
    transport_->disconnect();
    transport_->flush();
}

ConnectionState RoomSession::connectionState() const {
    switch (state_) {
        case ClientState::PeerCreated:
        case ClientState::Disconnected: return ConnectionState::Disconnected;
        case ClientState::Connecting: return ConnectionState::Connecting;
        case ClientState::Initializing: return ConnectionState::Initializing;
        case ClientState::Disconnecting: return ConnectionState::Disconnecting;
        default: return ConnectionState::Connected;
    }
}

bool RoomSession::connected() const { return connectionState() == ConnectionState::Connected; }

bool RoomSession::connecting() const {
    return state_ == ClientState::Connecting || state_ == ClientState::Initializing;
}

std::string RoomSession::serverAddress() const { return transport_ ? transport_->address() : lastAddress_; }

// ---------------------------------------------------------------- each frame

void RoomSession::update() {
    if (transport_) {
        events_in_.clear();
        transport_->poll(events_in_);
        for (auto& e : events_in_) receive(e);
        // A link that just ended has no transport left, though its end is still queued.
        if (transport_ && connected()) sendPings();
    }
    while (running_ && !queue_.empty()) {
        Incoming item = std::move(queue_.front());
        queue_.pop_front();
        process(item);
    }
    flush();
}

void RoomSession::flush() {
    if (!transport_) return;
    if (!reliableOut_.empty()) {
        transport_->send(reliableOut_, Delivery::Reliable);
        reliableOut_.clear();
    }
    transport_->flush();
}

void RoomSession::receive(TransportEvent& event) {
    switch (event.type) {
        case TransportEvent::Type::Connected: {
            // Not a notification: the game hears "connected" once welcomed.
            state_ = ClientState::Initializing;
            helloSentMs_ = localTimeMs();
            sendReliable(Hello{kProtocolVersion, gameVersion_, local_->name});
            flush();
            return;
        }
        case TransportEvent::Type::Packet: {
            PacketSplitter split(event.data, serverLimits_.maxMessageBytes);
            ByteSpan bytes;
            while (split.next(bytes)) {
                auto message = decodeServerMessage(bytes, serverLimits_);
                if (!message) {
                    ++malformed_;
                    continue;
                }
                if (auto* pong = std::get_if<Pong>(&*message)) {
                    // Timed on arrival, whatever is held back.
                    clock_.sample(pong->clientTimeMs, pong->serverTimeMs, localTimeMs());
                    continue;
                }
                if (std::holds_alternative<Refused>(*message)) refusal_ = std::get<Refused>(*message).code;
                Incoming item;
                item.message = std::move(*message);
                queue_.push_back(std::move(item));
            }
            if (split.malformed()) ++malformed_;
            return;
        }
        case TransportEvent::Type::ConnectFailed:
        case TransportEvent::Type::Disconnected: {
            Incoming item;
            item.kind = event.type == TransportEvent::Type::ConnectFailed ? Incoming::Kind::ConnectFailed
                                                                          : Incoming::Kind::Lost;
            item.failure = event.failure;
            item.cause = event.cause;
            queue_.push_back(std::move(item));
            lastAddress_ = transport_->address();
            transport_.reset();
            return;
        }
    }
}

void RoomSession::sendPings() {
    double now = localTimeMs();
    if (now < nextPingMs_) return;
    Bytes packet;
    appendFramedMessage(packet, ClientMessage{Ping{now}});
    transport_->send(packet, Delivery::Unreliable);
    if (firstPingsLeft_ > 0) {
        --firstPingsLeft_;
        nextPingMs_ = now + settings_.firstPingIntervalMs;
    } else {
        nextPingMs_ = now + settings_.pingIntervalMs;
    }
}

// ---------------------------------------------------------------- incoming

void RoomSession::process(Incoming& item) {
    if (item.kind == Incoming::Kind::Message) return handle(item.message);
    connectionEnded(item);
}

void RoomSession::connectionEnded(const Incoming& item) {
    bool wasWelcomed = welcomed_;
    bool requested = disconnectRequested_;
    welcomed_ = false;
    disconnectRequested_ = false;
    clearRoom();
    roomList_.clear();
    playersOnline_ = roomCount_ = 0;
    state_ = ClientState::Disconnected;
    if (!wasWelcomed && !requested) {
        ConnectFailure cause = item.kind == Incoming::Kind::ConnectFailed ? item.failure : ConnectFailure::Refused;
        if (refusal_ == FailureCode::ProtocolMismatch) cause = ConnectFailure::ProtocolMismatch;
        if (refusal_ == FailureCode::ServerFull) cause = ConnectFailure::ServerFull;
        if (item.kind == Incoming::Kind::Lost && refusal_ == FailureCode::None && item.cause == DisconnectCause::ConnectionLost)
            cause = ConnectFailure::Timeout;
        events_.onConnectionFailed(cause);
        return;
    }
    DisconnectCause cause = item.cause;
    if (requested) cause = DisconnectCause::Requested;
    if (refusal_ == FailureCode::Misbehaving) cause = DisconnectCause::Kicked;
    if (refusal_ == FailureCode::ServerStopping) cause = DisconnectCause::ServerClosed;
    events_.onConnectionLost(cause);
}

void RoomSession::handle(ServerMessage& message) {
    std::visit(
        [&](auto& m) {
            using M = std::remove_cvref_t<decltype(m)>;
            if constexpr (std::is_same_v<M, Welcome> || std::is_same_v<M, Refused> || std::is_same_v<M, RoomList> ||
                          std::is_same_v<M, JoinedRoom> || std::is_same_v<M, OperationFailed> ||
                          std::is_same_v<M, PlayerJoined> || std::is_same_v<M, PlayerLeft> ||
                          std::is_same_v<M, RoomPropertiesChanged> || std::is_same_v<M, PlayerPropertiesChanged> ||
                          std::is_same_v<M, PropertiesRefused>) {
                on(m);
            } else if constexpr (std::is_same_v<M, LobbyStats>) {
                playersOnline_ = m.playersOnline;
                roomCount_ = m.rooms;
            } else if constexpr (std::is_same_v<M, LeftRoom>) {
                clearRoom();
                state_ = ClientState::JoinedLobby;
                events_.onLeftRoom();
                events_.onJoinedLobby();
            } else if constexpr (std::is_same_v<M, PlayerInactive>) {
                if (auto r = record(m.actor)) r->inactive = true;
            } else if constexpr (std::is_same_v<M, PlayerRenamed>) {
                if (auto r = record(m.actor)) r->name = m.name;
            } else if constexpr (std::is_same_v<M, MasterChanged>) {
                if (!room_) return;
                setMaster(m.actor);
                events_.onMasterClientChanged(player(m.actor));
            } else if constexpr (std::is_same_v<M, ObjectCreated>) {
                if (room_) events_.onObjectCreated(m);
            } else if constexpr (std::is_same_v<M, ObjectDestroyed>) {
                if (room_) events_.onObjectDestroyed(m.viewId);
            } else if constexpr (std::is_same_v<M, DestroyRefused>) {
                events_.onDestroyRefused(m.viewId);
            } else if constexpr (std::is_same_v<M, RemoteCallEvent>) {
                if (room_) events_.onRemoteCall(m);
            } else if constexpr (std::is_same_v<M, StreamBatch>) {
                if (room_)
                    for (const auto& u : m.updates) events_.onStreamUpdate(u);
            } else if constexpr (std::is_same_v<M, SceneChanged>) {
                if (!room_) return;
                room_->scene = m.scene;
                events_.onRoomSceneChanged(m.scene);
            }
        },
        message);
}

void RoomSession::on(Welcome& m) {
    welcomed_ = true;
    state_ = ClientState::JoinedLobby;
    clock_.sample(helloSentMs_, m.serverTimeMs, localTimeMs());
    firstPingsLeft_ = settings_.firstPings;
    nextPingMs_ = localTimeMs();
    events_.onConnectedToServer();
    events_.onJoinedLobby();
}

void RoomSession::on(Refused& m) { refusal_ = m.code; }

void RoomSession::on(RoomList& m) {
    if (m.replace) roomList_.clear();
    for (auto& e : m.rooms) {
        auto it = std::find_if(roomList_.begin(), roomList_.end(), [&](const RoomInfo& r) { return r.name == e.name; });
        RoomInfo info{e.name, e.playerCount, e.maxPlayers, std::move(e.properties)};
        if (it == roomList_.end())
            roomList_.push_back(std::move(info));
        else
            *it = std::move(info);
    }
    for (const auto& name : m.removed)
        roomList_.erase(std::remove_if(roomList_.begin(), roomList_.end(), [&](const RoomInfo& r) { return r.name == name; }),
                        roomList_.end());
    events_.onRoomListChanged();
}

void RoomSession::on(JoinedRoom& m) {
    clearRoom();
    room_ = std::make_unique<CurrentRoom>();
    room_->name = m.name;
    room_->maxPlayers = m.maxPlayers;
    room_->playerTtlMs = m.playerTtlMs;
    room_->properties = std::move(m.properties);
    room_->listedProperties = std::move(m.listedProperties);
    room_->scene = m.scene;
    room_->epochMs = m.epochMs;
    // Properties set before joining travel with the player.
    PropertyTable carried = local_->properties;
    local_->actor = m.localActor;
    local_->inactive = false;
    local_->left = false;
    local_->properties.clear();
    for (auto& p : m.players) {
        std::shared_ptr<PlayerRecord> r = p.actor == m.localActor ? local_ : std::make_shared<PlayerRecord>();
        r->actor = p.actor;
        if (p.actor != m.localActor) r->name = p.name;
        r->properties = std::move(p.properties);
        r->inactive = !p.active;
        players_[p.actor] = r;
    }
    players_[local_->actor] = local_;
    room_->playerCount = static_cast<std::int32_t>(players_.size());
    setMaster(m.masterActor);
    nextViewId_ = 1;
    state_ = ClientState::Joined;
    if (!carried.empty()) setLocalPlayerProperties(carried);
    if (m.created) events_.onCreatedRoom();
    events_.onJoinedRoom();
    if (room_ && !room_->scene.empty()) events_.onRoomSceneChanged(room_->scene);
}

void RoomSession::on(OperationFailed& m) {
    if (state_ == ClientState::Joining) state_ = ClientState::JoinedLobby;
    switch (m.op) {
        case Operation::CreateRoom: events_.onCreateRoomFailed(m.code, m.message); break;
        case Operation::JoinRoom: events_.onJoinRoomFailed(m.code, m.message); break;
        case Operation::JoinRandomRoom: events_.onJoinRandomFailed(m.code, m.message); break;
        default: break;
    }
}

void RoomSession::on(PlayerJoined& m) {
    if (!room_) return;
    auto r = std::make_shared<PlayerRecord>();
    r->actor = m.player.actor;
    r->name = m.player.name;
    r->properties = std::move(m.player.properties);
    r->inactive = !m.player.active;
    players_[r->actor] = r;
    room_->playerCount = static_cast<std::int32_t>(players_.size());
    events_.onPlayerConnected(RoomPlayer(r));
}

void RoomSession::on(PlayerLeft& m) {
    if (!room_) return;
    auto it = players_.find(m.actor);
    if (it == players_.end()) return;
    auto r = it->second;
    players_.erase(it);
    r->left = true;
    r->master = false;
    room_->playerCount = static_cast<std::int32_t>(players_.size());
    events_.onPlayerDisconnected(RoomPlayer(r));
}

void RoomSession::applyEchoed(PropertyTable& table, std::map<std::string, int>& pending, const PropertyTable& values,
                              bool fromSelf) {
    for (const auto& [key, value] : values) {
        if (fromSelf) {
            // Our own set coming back: a newer one of ours may still be on
            // its way, and it must not be undone meanwhile.
            auto it = pending.find(key);
            if (it != pending.end() && --it->second > 0) continue;
            if (it != pending.end()) pending.erase(it);
        }
        if (value.isNull())
            table.erase(key);
        else
            table[key] = value;
    }
}

void RoomSession::on(RoomPropertiesChanged& m) {
    if (!room_) return;
    applyEchoed(room_->properties, pendingRoomKeys_, m.values, m.sender == local_->actor);
    events_.onRoomPropertiesChanged(m.values);
}

void RoomSession::on(PlayerPropertiesChanged& m) {
    if (!room_) return;
    auto r = record(m.actor);
    if (!r) return;
    applyEchoed(r->properties, pendingPlayerKeys_, m.values, r == local_);
    events_.onPlayerPropertiesChanged(RoomPlayer(r), m.values);
}

void RoomSession::on(PropertiesRefused& m) {
    auto it = pendingAdds_.find(m.requestId);
    if (it == pendingAdds_.end()) return;
    PendingAdd add = it->second;
    pendingAdds_.erase(it);
    if (++add.attempts > kMaxAddAttempts || !room_) return;
    // The table already holds the winning value: the refusal came after its change.
    sendAdd(add);
}

void RoomSession::clearRoom() {
    for (auto& [actor, r] : players_)
        if (r != local_) r->left = true;
    players_.clear();
    room_.reset();
    masterActor_ = 0;
    local_->master = false;
    local_->properties.clear();
    pendingRoomKeys_.clear();
    pendingPlayerKeys_.clear();
    pendingAdds_.clear();
}

std::shared_ptr<PlayerRecord> RoomSession::record(std::int32_t actor) const {
    auto it = players_.find(actor);
    return it == players_.end() ? nullptr : it->second;
}

void RoomSession::setMaster(std::int32_t actor) {
    masterActor_ = actor;
    for (auto& [a, r] : players_) r->master = a == actor;
}

// ---------------------------------------------------------------- players and rooms

void RoomSession::setPlayerName(const std::string& name) {
    if (name == local_->name) return;
    local_->name = name;
    if (connected()) sendReliable(SetPlayerName{name});
}

std::vector<RoomPlayer> RoomSession::players() const {
    std::vector<RoomPlayer> out;
    for (const auto& [actor, r] : players_) out.emplace_back(r);
    return out;
}

RoomPlayer RoomSession::player(std::int32_t actor) const { return RoomPlayer(record(actor)); }

bool RoomSession::createRoom(const std::string& name, const RoomOptions& options) {
    if (!inLobby()) return false;
    if (!sendReliable(CreateRoom{name, options})) return false;
    state_ = ClientState::Joining;
    return true;
}

bool RoomSession::joinRoom(const std::string& name) {
    if (!inLobby()) return false;
    if (!sendReliable(JoinRoom{name})) return false;
    state_ = ClientState::Joining;
    return true;
}

bool RoomSession::joinRandomRoom() {
    if (!inLobby()) return false;
    if (!sendReliable(JoinRandomRoom{})) return false;
    state_ = ClientState::Joining;
    return true;
}

bool RoomSession::leaveRoom() {
    if (!inRoom() || !connected()) return false;
    if (!sendReliable(LeaveRoom{})) return false;
    state_ = ClientState::Leaving;
    return true;
}

bool RoomSession::setRoomScene(const std::string& scene) {
    if (!isMasterClient()) return false;
    room_->scene = scene;
    return sendReliable(LoadScene{scene});
}

// ---------------------------------------------------------------- properties

bool RoomSession::setRoomProperties(const PropertyTable& values, const PropertyTable& expected) {
    if (!inRoom() || !sendReliable(SetRoomProperties{nextRequestId_++, values, expected})) return false;
    // A plain set shows at once; a compare-and-set only once the service took it.
    if (expected.empty()) {
        mergeProperties(room_->properties, values);
        for (const auto& [key, v] : values) ++pendingRoomKeys_[key];
    }
    return true;
}

bool RoomSession::setLocalPlayerProperties(const PropertyTable& values, const PropertyTable& expected) {
    if (!inRoom()) {
        // Kept, and sent when a room is joined.
        if (!expected.empty()) return false;
        mergeProperties(local_->properties, values);
        return true;
    }
    if (!sendReliable(SetPlayerProperties{nextRequestId_++, values, expected})) return false;
    if (expected.empty()) {
        mergeProperties(local_->properties, values);
        for (const auto& [key, v] : values) ++pendingPlayerKeys_[key];
    }
    return true;
}

bool RoomSession::addToRoomProperty(const std::string& key, std::int32_t delta) {
    if (!inRoom()) return false;
    return sendAdd(PendingAdd{key, delta, 0});
}

bool RoomSession::sendAdd(PendingAdd add) {
    auto current = room_->properties.find(add.key);
    PropertyTable expected, values;
    std::int32_t base = 0;
    if (current == room_->properties.end()) {
        expected[add.key] = NetValue();
    } else if (const std::int32_t* v = current->second.get<std::int32_t>()) {
        base = *v;
        expected[add.key] = current->second;
    } else {
        return false;  // not a number
    }
    values[add.key] = NetValue(static_cast<std::int32_t>(base + add.delta));
    std::uint32_t id = nextRequestId_++;
    if (!sendReliable(SetRoomProperties{id, values, expected})) return false;
    pendingAdds_[id] = add;
    return true;
}

// ---------------------------------------------------------------- objects, calls, streams

std::int32_t RoomSession::allocateViewIds(int count) {
    if (!inRoom() || count < 1 || nextViewId_ + count > kViewIdsPerActor) return 0;
    std::int32_t first = local_->actor * kViewIdsPerActor + nextViewId_;
    nextViewId_ += count;
    return first;
}

bool RoomSession::sendInstantiate(const Instantiate& message) { return inRoom() && sendReliable(message); }

bool RoomSession::sendDestroy(std::int32_t viewId) { return inRoom() && sendReliable(Destroy{viewId}); }

bool RoomSession::sendRemoteCall(const RemoteCall& call) { return inRoom() && sendReliable(call); }

bool RoomSession::sendStreams(const StreamBatch& batch) {
    if (!inRoom() || !transport_ || !connected()) return false;
    Bytes packet, body, update;
    StreamBatch part;
    std::size_t partBytes = 0;
    auto send = [&] {
        if (part.updates.empty()) return;
        packet.clear();
        appendFramedMessage(packet, ClientMessage{part});
        transport_->send(packet, Delivery::Unreliable);
        part.updates.clear();
        partBytes = 0;
    };
    bool all = true;
    for (const auto& u : batch.updates) {
        update.clear();
        encodeStreamUpdate(u, update);
        if (update.size() + 16 > kMaxDatagramBytes || u.values.size() > ownLimits_.maxValuesPerCall) {
            all = false;  // would not fit one datagram
            continue;
        }
        if (partBytes + update.size() + 16 > kMaxDatagramBytes || part.updates.size() >= ownLimits_.maxStreamUpdates)
            send();
        part.updates.push_back(u);
        partBytes += update.size();
    }
    send();
    return all;
}

bool RoomSession::sendReliable(const ClientMessage& message) {
    if (!transport_) return false;
    Bytes body;
    encodeMessage(message, body);
    // The service would drop it and hold it against us.
    if (body.size() > ownLimits_.maxMessageBytes || !decodeClientMessage(body, ownLimits_)) return false;
    if (reliableOut_.size() + body.size() + 5 > ownLimits_.maxPacketBytes) flush();
    appendFramed(reliableOut_, body);
    return true;
}

// ---------------------------------------------------------------- time

double RoomSession::localTimeMs() const { return localClock_(); }

double RoomSession::serverTimeMs() const { return clock_.serverTimeMs(localTimeMs()); }

double RoomSession::serverTime() const {
    double ms = serverTimeMs();
    if (room_) ms -= room_->epochMs;
    return ms / 1000.0;
}

int RoomSession::roundTripTimeMs() const { return static_cast<int>(std::lround(clock_.roundTripMs())); }

}  // namespace st
