/*
 * Holds a client's link to the room service and turns what arrives into a local picture of lobby,
 * room, players and properties, told to the game through RoomSessionEvents. Each update() polls
 * the transport, queues decoded messages together with the link's own end, then handles the queue
 * in order unless it is held back. Requests are checked, gathered in reliableOut_ and sent by
 * flush(), while stream batches go straight to the transport. A link lost in a room starts a
 * rejoin: state_ stays as it was, reliable messages wait in heldOut_, and rejoined() later settles
 * the differences. A room in another process is reached by swapping the transport and claiming a
 * reserved seat there.
 */
#include "platform/net/room_session.h"

#include <algorithm>
#include <cmath>

#include "platform/net/enet_transport.h"
#include "roomservice/protocol/host_port.h"

namespace st {
namespace {
// Counts the retries after the first send: on(PropertiesRefused) gives up at the 33rd refusal, so
// one add goes out at most 33 times.
constexpr int kMaxAddAttempts = 32;
// Upper bound for one packet of stream updates; sendStreams() splits a batch to stay within it.
constexpr std::size_t kMaxDatagramBytes = 1200;
// Reliable messages held while rejoining; past this, sends fail.
constexpr std::size_t kMaxHeldBytes = 64 * 1024;

// The keys whose values differ between what the client knows and the
// service's table (null for a key the service no longer has), leaving out
// the client's own writes still on their way.
PropertyTable differences(const PropertyTable& known, const PropertyTable& now, const std::map<std::string, int>& pending) {
    // Known {a:1, b:2} against now {a:1, c:3} gives {b:null, c:3}. A pending key is skipped in
    // both loops, so an older value of the service does not undo a write that has yet to reach it.
    PropertyTable out;
    for (const auto& [key, value] : now)
        if (!pending.count(key) && (!known.count(key) || !(known.at(key) == value))) out[key] = value;
    for (const auto& [key, value] : known)
        if (!pending.count(key) && !now.count(key)) out[key] = NetValue();
    return out;
}
}  // namespace

// local_ is made here and kept through all rooms and connections, so a handle to the local player
// stays good. Only its contents change.
RoomSession::RoomSession(RoomClientSettings settings, TransportFactory makeTransport, LocalClock clock,
                         RoomSessionEvents& events, RedirectFactory redirect)
    : settings_(std::move(settings)), makeTransport_(std::move(makeTransport)), redirect_(std::move(redirect)),
      localClock_(std::move(clock)), events_(events), local_(std::make_shared<PlayerRecord>()) {
    local_->local = true;
    if (!redirect_)
        redirect_ = [this](const std::string& address) -> std::unique_ptr<ClientTransport> {
            std::string host;
            std::uint16_t port = 0;
            // An address that cannot be split gives no transport, which on(SeatReserved) reports
            // as a failed join and attemptRejoin() treats as a failed attempt.
            if (!splitHostPort(address, host, port)) return nullptr;
            return std::make_unique<EnetTransport>(host, port, settings_.connectTimeoutMs, settings_.timeoutMs);
        };
}

// After a redirect the room lives in another process, so a rejoin has to go to that address and
// not to the configured service. connect() empties redirectAddress_ first, which brings a fresh
// connection back to the configured one.
std::unique_ptr<ClientTransport> RoomSession::newTransport() {
    return redirectAddress_.empty() ? makeTransport_() : redirect_(redirectAddress_);
}

RoomSession::~RoomSession() = default;

// ---------------------------------------------------------------- connection

bool RoomSession::connect(const std::string& gameVersion) {
    // Refused unless at rest. During a rejoin state_ is still that of the room, so a connect()
    // then fails too and disconnect() has to come first.
    if (state_ != ClientState::PeerCreated && state_ != ClientState::Disconnected) return false;
    gameVersion_ = gameVersion;
    welcomed_ = false;
    disconnectRequested_ = false;
    refusal_ = FailureCode::None;
    clock_.reset();
    redirectAddress_.clear();
    redirecting_ = false;
    transport_ = newTransport();
    if (!transport_) return false;
    lastAddress_ = transport_->address();
    state_ = ClientState::Connecting;
    if (!transport_->connect()) {
        // The call still returns true here: the failure is queued like one from the network, so
        // the game hears of it from update() and not from inside connect().
        transport_.reset();
        Incoming failed;
        failed.kind = Incoming::Kind::ConnectFailed;
        failed.failure = ConnectFailure::AddressInvalid;
        queue_.push_back(std::move(failed));
    }
    return true;
}

void RoomSession::disconnect() {
    // Ends at once, with onConnectionLost called from inside this call. Without a rejoin under way
    // the end comes later, as an event of the transport.
    if (rejoining_) return giveUpRejoin(DisconnectCause::Requested);
    if (!transport_ || state_ == ClientState::Disconnecting) return;
    // Messages already accepted go out ahead of the goodbye.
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
        // Lobby, joining, joined and leaving all count as connected. So does a rejoin, since it
        // leaves state_ alone; code that needs a live link must check rejoining_ or transport_ as
        // well.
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
    // Runs before the poll, so a passed deadline ends the rejoin even if an answer is waiting in
    // the transport.
    if (rejoining_) continueRejoin();
    if (transport_) {
        events_in_.clear();
        transport_->poll(events_in_);
        for (auto& e : events_in_) receive(e);
        // A link that just ended has no transport left, though its end is still queued.
        if (transport_ && welcomed_) sendPings();
    }
    // running_ is read again for each item: a handler that holds the queue back, for example to
    // load a level, stops the loop and the rest waits in order.
    while (running_ && !queue_.empty()) {
        // Taken out of the queue before it is handled, because a handler may end the rejoin, and
        // giveUpRejoin() clears the queue.
        Incoming item = std::move(queue_.front());
        queue_.pop_front();
        process(item);
    }
    // Sends what the handlers above asked for in this same frame.
    flush();
}

void RoomSession::flush() {
    if (!transport_) return;
    // All reliable messages gathered since the last flush leave as one send, in the order they
    // were made.
    if (!reliableOut_.empty()) {
        transport_->send(reliableOut_, Delivery::Reliable);
        reliableOut_.clear();
    }
    transport_->flush();
}

void RoomSession::receive(TransportEvent& event) {
    switch (event.type) {
        case TransportEvent::Type::Connected: {
            // Kept for on(Welcome), which uses hello and welcome as the clock's first round trip.
            helloSentMs_ = localTimeMs();
            // These opening messages use sendNow(): during a rejoin sendReliable() would put them
            // in heldOut_, which is only released once the rejoin has succeeded.
            sendNow(Hello{kProtocolVersion, gameVersion_, local_->name});
            if (rejoining_) {
                // Straight back into the room, in the same packet.
                sendNow(RejoinRoom{room_->name, local_->actor, rejoinTicket_});
            } else if (redirecting_) {
                // Filled by on(SeatReserved). state_ stays Joining, so the game sees one join that
                // takes a little longer.
                sendNow(claim_);
            } else {
                // Not a notification: the game hears "connected" once welcomed.
                state_ = ClientState::Initializing;
            }
            flush();
            return;
        }
        case TransportEvent::Type::Packet: {
            PacketSplitter split(event.data, serverLimits_.maxMessageBytes);
            ByteSpan bytes;
            while (split.next(bytes)) {
                auto message = decodeServerMessage(bytes, serverLimits_);
                if (!message) {
                    // Only this message is lost; the splitter goes on with the next one in the
                    // packet.
                    ++malformed_;
                    continue;
                }
                if (auto* pong = std::get_if<Pong>(&*message)) {
                    // Timed on arrival, whatever is held back.
                    clock_.sample(pong->clientTimeMs, pong->serverTimeMs, localTimeMs());
                    continue;
                }
                // Noted on arrival, so the reason is known even while the queue is held back.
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
            // The end queues behind the messages that came before it, so the game handles those
            // first and connectionEnded() runs last.
            Incoming item;
            item.kind = event.type == TransportEvent::Type::ConnectFailed ? Incoming::Kind::ConnectFailed
                                                                          : Incoming::Kind::Lost;
            item.failure = event.failure;
            item.cause = event.cause;
            queue_.push_back(std::move(item));
            // Must be read before the reset below; serverAddress() answers with it once the
            // transport is gone.
            lastAddress_ = transport_->address();
            transport_.reset();
            return;
        }
    }
}

void RoomSession::sendPings() {
    double now = localTimeMs();
    if (now < nextPingMs_) return;
    // Sent unreliably: a ping that was resent would bring back an old time and make the round trip
    // look longer than it is.
    Bytes packet;
    appendFramedMessage(packet, ClientMessage{Ping{now}});
    transport_->send(packet, Delivery::Unreliable);
    // With the default settings and short frames, pings go out at about 0, 50, 100, 150, 200 and
    // 250 ms, then at 1250 ms and each second after. The next time counts from now, so a long
    // frame does not cause a burst.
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
    // While rejoining, a failed attempt is no news for the game. Only a refusal other than
    // Replaced ends the rejoin here, and a refusal without a cause of its own below is reported as
    // ConnectionLost.
    if (rejoining_) {
        // A refusal ends the attempts; anything else is tried again until the deadline.
        if (refusal_ == FailureCode::None || refusal_ == FailureCode::Replaced) {
            welcomed_ = false;
            // continueRejoin() makes the next attempt at this time; receive() has already dropped
            // the transport of the failed one.
            nextRejoinAttemptMs_ = localTimeMs() + settings_.rejoinRetryMs;
            return;
        }
        DisconnectCause cause = refusal_ == FailureCode::Misbehaving      ? DisconnectCause::Kicked
                                : refusal_ == FailureCode::ServerStopping ? DisconnectCause::ServerClosed
                                                                          : DisconnectCause::ConnectionLost;
        return giveUpRejoin(cause);
    }
    // Has to come before forgetConnection(), which clears the room and the ticket a rejoin needs.
    if (canRejoin(item)) return startRejoin();
    if (redirecting_) {
        // On the way to the room's process: the game was connected, and is no longer.
        redirecting_ = false;
        forgetConnection();
        return events_.onConnectionLost(DisconnectCause::ConnectionLost);
    }
    // Copied first, because forgetConnection() resets both flags, and they decide between "failed
    // to connect" and "connection lost".
    bool wasWelcomed = welcomed_;
    bool requested = disconnectRequested_;
    forgetConnection();
    // An attempt that ended before the welcome is a failed connection. If the game itself asked
    // for the end, it is reported below as lost with cause Requested.
    if (!wasWelcomed && !requested) {
        ConnectFailure cause = item.kind == Incoming::Kind::ConnectFailed ? item.failure : ConnectFailure::Refused;
        // A refusal says more than the way the link ended, so it replaces the cause chosen above.
        if (refusal_ == FailureCode::ProtocolMismatch) cause = ConnectFailure::ProtocolMismatch;
        if (refusal_ == FailureCode::ServerFull) cause = ConnectFailure::ServerFull;
        // The link came up but was lost before any welcome or refusal: to the game that is a
        // timeout.
        if (item.kind == Incoming::Kind::Lost && refusal_ == FailureCode::None && item.cause == DisconnectCause::ConnectionLost)
            cause = ConnectFailure::Timeout;
        events_.onConnectionFailed(cause);
        return;
    }
    // Later lines win: a refusal by the service outranks the game's own request, and both outrank
    // the transport's cause.
    DisconnectCause cause = item.cause;
    if (requested) cause = DisconnectCause::Requested;
    if (refusal_ == FailureCode::Misbehaving) cause = DisconnectCause::Kicked;
    if (refusal_ == FailureCode::ServerStopping) cause = DisconnectCause::ServerClosed;
    events_.onConnectionLost(cause);
}

// ---------------------------------------------------------------- rejoin

bool RoomSession::canRejoin(const Incoming& item) const {
    // Just a connection that broke on its own qualifies, and only in state Joined: a player who
    // was already leaving is not brought back. room_ is tested before its time-to-live is read.
    return settings_.rejoin && welcomed_ && !disconnectRequested_ && item.kind == Incoming::Kind::Lost &&
           item.cause == DisconnectCause::ConnectionLost && refusal_ == FailureCode::None && room_ &&
           state_ == ClientState::Joined && room_->playerTtlMs > 0 && !rejoinTicket_.empty();
}

// state_ and room_ are left untouched so the game plays on. From here rejoining_ makes
// sendReliable() hold messages back.
void RoomSession::startRejoin() {
    rejoining_ = true;
    welcomed_ = false;
    double now = localTimeMs();
    // Measured from when the loss is handled: at 5000 ms with a time-to-live of 60000 the attempts
    // end at 65000 ms.
    rejoinDeadlineMs_ = now + room_->playerTtlMs;
    // What the old connection never sent goes after the rejoin, first.
    heldOut_.insert(heldOut_.begin(), reliableOut_.begin(), reliableOut_.end());
    // Moved, not copied: left here, the old messages would go out ahead of Hello on the new link.
    reliableOut_.clear();
    // Writes in flight either reached the service or were lost: its tables tell.
    pendingRoomKeys_.clear();
    pendingPlayerKeys_.clear();
    pendingAdds_.clear();
    attemptRejoin();
}

void RoomSession::continueRejoin() {
    double now = localTimeMs();
    // Checked even with an attempt under way, so a slow connect cannot stretch the rejoin past the
    // deadline.
    if (now >= rejoinDeadlineMs_) return giveUpRejoin(DisconnectCause::ConnectionLost);
    // A transport that exists means an attempt is still running; a second one must not start
    // beside it.
    if (!transport_ && now >= nextRejoinAttemptMs_) attemptRejoin();
}

void RoomSession::attemptRejoin() {
    // A code left from the attempt before would otherwise decide how this one ends.
    refusal_ = FailureCode::None;
    transport_ = newTransport();
    if (transport_ && transport_->connect()) {
        lastAddress_ = transport_->address();
        return;
    }
    transport_.reset();
    // Reached only when the attempt could not even start. One that starts and then fails gets its
    // next time from connectionEnded().
    nextRejoinAttemptMs_ = localTimeMs() + settings_.rejoinRetryMs;
}

// The common end of a rejoin: deadline passed, attempt refused, room no longer open to the player,
// or disconnect() called.
void RoomSession::giveUpRejoin(DisconnectCause cause) {
    if (transport_) {
        // An attempt under way, or a service that refused the rejoin: a goodbye.
        transport_->disconnect();
        transport_->flush();
        transport_.reset();
    }
    rejoining_ = false;
    heldOut_.clear();
    queue_.clear();  // the rest of the abandoned connection's traffic
    forgetConnection();
    // Told last, with state_ already Disconnected, so a handler may call connect() right away.
    events_.onConnectionLost(cause);
}

// Leaves refusal_ alone, since connectionEnded() still reads it afterwards. The room goes without
// onLeftRoom; the caller reports the lost connection instead.
void RoomSession::forgetConnection() {
    welcomed_ = false;
    disconnectRequested_ = false;
    clearRoom();
    roomList_.clear();
    playersOnline_ = roomCount_ = 0;
    state_ = ClientState::Disconnected;
}

// Brings the kept room in line with the service's state after a gap. Existing records are updated
// in place so the game's handles stay valid, the differences are collected on the way, and
// notifications start only when all tables agree. nextViewId_ is not reset, as the actor number
// and the ids made from it go on.
void RoomSession::rejoined(JoinedRoom& m) {
    rejoining_ = false;
    rejoinTicket_ = m.rejoinTicket;
    room_->maxPlayers = m.maxPlayers;
    room_->playerTtlMs = m.playerTtlMs;
    room_->listedProperties = std::move(m.listedProperties);
    room_->epochMs = m.epochMs;
    PropertyTable roomChanges = differences(room_->properties, m.properties, pendingRoomKeys_);
    mergeProperties(room_->properties, roomChanges);

    // The players as the room has them now, against the ones the client knew.
    std::map<std::int32_t, std::shared_ptr<PlayerRecord>> now;
    // Arrived, changed and gone players are only collected here; a handler called midway would see
    // a half-updated room.
    std::vector<std::shared_ptr<PlayerRecord>> arrived;
    std::vector<std::pair<std::shared_ptr<PlayerRecord>, PropertyTable>> changed;
    for (auto& p : m.players) {
        std::shared_ptr<PlayerRecord> r = p.actor == local_->actor ? local_ : record(p.actor);
        if (!r) {
            r = std::make_shared<PlayerRecord>();
            r->actor = p.actor;
            arrived.push_back(r);
        }
        // The local name belongs to this client, so the service's copy does not replace it.
        if (r != local_) r->name = p.name;
        r->inactive = r != local_ && !p.active;
        // Pending keys exist for the local player alone; the others are compared in full.
        PropertyTable diff = differences(r->properties, p.properties, r == local_ ? pendingPlayerKeys_ : std::map<std::string, int>{});
        mergeProperties(r->properties, diff);
        // players_ still holds the old set here, so a new player is announced as connected and not
        // also as changed.
        if (!diff.empty() && players_.count(p.actor)) changed.emplace_back(r, std::move(diff));
        now[p.actor] = r;
    }
    now[local_->actor] = local_;
    std::vector<std::shared_ptr<PlayerRecord>> gone;
    // Who was known before and is not in the new set left during the gap. The record is marked,
    // because the game may still hold it.
    for (auto& [actor, r] : players_)
        if (!now.count(actor)) {
            r->left = true;
            r->master = false;
            gone.push_back(r);
        }
    players_ = std::move(now);
    room_->playerCount = static_cast<std::int32_t>(players_.size());
    // Compared before setMaster() overwrites the old number.
    bool masterChanged = m.masterActor != masterActor_;
    setMaster(m.masterActor);
    bool sceneChanged = m.scene != room_->scene;
    room_->scene = m.scene;
    // If the game called leaveRoom() during the gap, Leaving stands: the held LeaveRoom message
    // goes out now and its answer ends the room.
    if (state_ != ClientState::Leaving) state_ = ClientState::Joined;
    // What the game sent meanwhile goes out now.
    reliableOut_.insert(reliableOut_.end(), heldOut_.begin(), heldOut_.end());
    heldOut_.clear();

    if (!roomChanges.empty()) events_.onRoomPropertiesChanged(roomChanges);
    for (auto& r : gone) events_.onPlayerDisconnected(RoomPlayer(r));
    for (auto& r : arrived) events_.onPlayerConnected(RoomPlayer(r));
    for (auto& [r, diff] : changed) events_.onPlayerPropertiesChanged(RoomPlayer(r), diff);
    if (masterChanged) events_.onMasterClientChanged(player(masterActor_));
    if (room_ && sceneChanged && !room_->scene.empty()) events_.onRoomSceneChanged(room_->scene);
    rejoinObjects_.clear();
    // The room's objects follow as ObjectCreated messages, and handle() counts them down. With
    // none to come, the empty list is reported at once.
    rejoinObjectsLeft_ = m.objectCount;
    if (rejoinObjectsLeft_ == 0) events_.onRoomObjectsAfterRejoin(rejoinObjects_);
}

// Types with more to do go to their on() overload, and the short cases are done here. A type named
// in no branch is ignored without an error, so a new message needs a branch of its own.
void RoomSession::handle(ServerMessage& message) {
    std::visit(
        [&](auto& m) {
            using M = std::remove_cvref_t<decltype(m)>;
            if constexpr (std::is_same_v<M, Welcome> || std::is_same_v<M, Refused> || std::is_same_v<M, RoomList> ||
                          std::is_same_v<M, JoinedRoom> || std::is_same_v<M, OperationFailed> ||
                          std::is_same_v<M, PlayerJoined> || std::is_same_v<M, PlayerLeft> ||
                          std::is_same_v<M, RoomPropertiesChanged> || std::is_same_v<M, PlayerPropertiesChanged> ||
                          std::is_same_v<M, PropertiesRefused> || std::is_same_v<M, SeatReserved>) {
                on(m);
            } else if constexpr (std::is_same_v<M, LobbyStats>) {
                if (rejoining_) return;
                playersOnline_ = m.playersOnline;
                roomCount_ = m.rooms;
            } else if constexpr (std::is_same_v<M, LeftRoom>) {
                // The room is cleared and the state set before either notification, so a handler
                // can ask for the next room at once.
                clearRoom();
                state_ = ClientState::JoinedLobby;
                events_.onLeftRoom();
                events_.onJoinedLobby();
            } else if constexpr (std::is_same_v<M, PlayerInactive>) {
                // Going inactive, returning and renaming change the shared record without a
                // notification; the game sees them through its handles.
                if (auto r = record(m.actor)) r->inactive = true;
            } else if constexpr (std::is_same_v<M, PlayerReturned>) {
                if (auto r = record(m.actor)) r->inactive = false;
            } else if constexpr (std::is_same_v<M, PlayerRenamed>) {
                if (auto r = record(m.actor)) r->name = m.name;
            } else if constexpr (std::is_same_v<M, MasterChanged>) {
                if (!room_) return;
                setMaster(m.actor);
                events_.onMasterClientChanged(player(m.actor));
            } else if constexpr (std::is_same_v<M, ObjectCreated>) {
                if (!room_) return;
                events_.onObjectCreated(m);
                // With an object count of 3, the third creation brings the counter to 0 and hands
                // over the three first view ids. Each object is announced before its id is added
                // to the list.
                if (rejoinObjectsLeft_ > 0) {
                    rejoinObjects_.push_back(m.viewId);
                    if (--rejoinObjectsLeft_ == 0) events_.onRoomObjectsAfterRejoin(rejoinObjects_);
                }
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
                // Stored before the notification, so a handler that reads currentRoom() finds the
                // new scene.
                room_->scene = m.scene;
                events_.onRoomSceneChanged(m.scene);
            }
        },
        message);
}

void RoomSession::on(Welcome& m) {
    welcomed_ = true;
    clock_.sample(helloSentMs_, m.serverTimeMs, localTimeMs());
    firstPingsLeft_ = settings_.firstPings;
    // The first ping is due at once, so the quick series starts with the next update.
    nextPingMs_ = localTimeMs();
    if (rejoining_ || redirecting_) return;  // the room is what counts
    state_ = ClientState::JoinedLobby;
    events_.onConnectedToServer();
    events_.onJoinedLobby();
}

// No notification here: connectionEnded() reads the code when the link ends and picks the cause
// from it.
void RoomSession::on(Refused& m) { refusal_ = m.code; }

void RoomSession::on(RoomList& m) {
    if (rejoining_) return;  // the lobby a rejoin passes through
    if (m.replace) roomList_.clear();
    for (auto& e : m.rooms) {
        // Rooms are matched by name and replaced in place, so known rooms keep their position in
        // the list and new ones go to its end.
        auto it = std::find_if(roomList_.begin(), roomList_.end(), [&](const RoomInfo& r) { return r.name == e.name; });
        RoomInfo info{e.name, e.playerCount, e.maxPlayers, std::move(e.properties)};
        if (it == roomList_.end())
            roomList_.push_back(std::move(info));
        else
            *it = std::move(info);
    }
    // Applied after the updates, so a name in both lists ends up removed.
    for (const auto& name : m.removed)
        roomList_.erase(std::remove_if(roomList_.begin(), roomList_.end(), [&](const RoomInfo& r) { return r.name == name; }),
                        roomList_.end());
    events_.onRoomListChanged();
}

void RoomSession::on(JoinedRoom& m) {
    // An answer to a rejoin that has been given up meanwhile is dropped.
    if (m.rejoined) {
        if (rejoining_ && room_) rejoined(m);
        return;
    }
    redirecting_ = false;
    clearRoom();
    rejoinTicket_ = m.rejoinTicket;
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
    // The same record takes the new actor number, so handles to the local player taken before the
    // join still work.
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
    // Puts the local player into the table even if the service's list left it out.
    players_[local_->actor] = local_;
    room_->playerCount = static_cast<std::int32_t>(players_.size());
    setMaster(m.masterActor);
    // View ids start afresh, as they are built from the actor number given by this join.
    nextViewId_ = 1;
    state_ = ClientState::Joined;
    if (!carried.empty()) setLocalPlayerProperties(carried);
    if (m.created) events_.onCreatedRoom();
    events_.onJoinedRoom();
    if (room_ && !room_->scene.empty()) events_.onRoomSceneChanged(room_->scene);
}

void RoomSession::on(OperationFailed& m) {
    if (m.op == Operation::RejoinRoom) {
        // The room no longer takes the player back, so further attempts would be pointless.
        if (rejoining_) giveUpRejoin(DisconnectCause::ConnectionLost);
        return;
    }
    if (m.op == Operation::ClaimSeat) {
        // In the lobby of the room's process now, which shows the same rooms.
        if (!redirecting_) return;
        redirecting_ = false;
        // The welcome of this process was passed over in on(Welcome) because of the redirect. The
        // lobby is therefore entered and announced here, before the failure itself.
        if (state_ == ClientState::Joining) state_ = ClientState::JoinedLobby;
        events_.onJoinedLobby();
        return joinFailed(m.code, m.message);
    }
    // Back to the lobby before the failure is told, so a handler can try another room straight
    // away.
    if (state_ == ClientState::Joining) state_ = ClientState::JoinedLobby;
    if (m.op == Operation::CreateRoom || m.op == Operation::JoinRoom || m.op == Operation::JoinRandomRoom) {
        joinOp_ = m.op;
        joinFailed(m.code, m.message);
    }
}

// Goes by the request the game made, which joinOp_ remembers: a seat that could not be claimed
// after joinRandomRoom() is reported as a failed random join.
void RoomSession::joinFailed(FailureCode code, const std::string& message) {
    switch (joinOp_) {
        case Operation::CreateRoom: events_.onCreateRoomFailed(code, message); break;
        case Operation::JoinRoom: events_.onJoinRoomFailed(code, message); break;
        case Operation::JoinRandomRoom: events_.onJoinRandomFailed(code, message); break;
        default: break;
    }
}

void RoomSession::on(SeatReserved& m) {
    if (state_ != ClientState::Joining || rejoining_ || redirecting_) return;
    // The room lives in another process: this connection ends, and one to
    // that process claims the seat held there.
    std::unique_ptr<ClientTransport> next = redirect_(m.address);
    // The new link is started before the old one is dropped, so on failure the client is still in
    // the lobby it was in.
    if (!next || !next->connect()) {
        state_ = ClientState::JoinedLobby;
        return joinFailed(FailureCode::RoomNotFound, "The room's service cannot be reached.");
    }
    transport_->disconnect();
    // The goodbye has to leave now, since the next line destroys the old transport.
    transport_->flush();
    transport_ = std::move(next);
    // Stays set after the join, so newTransport() leads a later rejoin to this process as well.
    redirectAddress_ = m.address;
    lastAddress_ = m.address;
    redirecting_ = true;
    // Stops pings and makes the new link wait for its own welcome; state_ remains Joining.
    welcomed_ = false;
    claim_ = ClaimSeat{m.name, m.token};
    // Each process keeps its own clock.
    clock_.reset();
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
    // Keeps the record alive past the erase, for the notification and for marking it as left.
    auto r = it->second;
    players_.erase(it);
    r->left = true;
    r->master = false;
    room_->playerCount = static_cast<std::int32_t>(players_.size());
    events_.onPlayerDisconnected(RoomPlayer(r));
}

void RoomSession::applyEchoed(PropertyTable& table, std::map<std::string, int>& pending, const PropertyTable& values,
                              bool fromSelf) {
    // Set k to 1, then to 2, and its count is 2. The echo of 1 lowers it to 1 and is skipped; the
    // echo of 2 brings it to 0, drops the entry and is applied. A key without an entry, as after a
    // compare-and-set alone, is applied directly.
    for (const auto& [key, value] : values) {
        if (fromSelf) {
            // Our own set coming back: a newer one of ours may still be on
            // its way, and it must not be undone meanwhile.
            auto it = pending.find(key);
            if (it != pending.end() && --it->second > 0) continue;
            if (it != pending.end()) pending.erase(it);
        }
        // Null stands for a removed key, so it is erased and not stored.
        if (value.isNull())
            table.erase(key);
        else
            table[key] = value;
    }
}

void RoomSession::on(RoomPropertiesChanged& m) {
    if (!room_) return;
    applyEchoed(room_->properties, pendingRoomKeys_, m.values, m.sender == local_->actor);
    // Passes on the message's own values. They can differ from the table while a newer write of
    // this client is on its way.
    events_.onRoomPropertiesChanged(m.values);
}

void RoomSession::on(PlayerPropertiesChanged& m) {
    if (!room_) return;
    auto r = record(m.actor);
    if (!r) return;
    applyEchoed(r->properties, pendingPlayerKeys_, m.values, r == local_);
    events_.onPlayerPropertiesChanged(RoomPlayer(r), m.values);
}

// Only refused adds are tried again. Any other request id is not found in pendingAdds_ and its
// refusal ends here, without a notification.
void RoomSession::on(PropertiesRefused& m) {
    auto it = pendingAdds_.find(m.requestId);
    if (it == pendingAdds_.end()) return;
    // Copied before the erase; the retry is entered again under a new request id.
    PendingAdd add = it->second;
    pendingAdds_.erase(it);
    if (++add.attempts > kMaxAddAttempts || !room_) return;
    // The table already holds the winning value: the refusal came after its change.
    sendAdd(add);
}

void RoomSession::clearRoom() {
    // The game may still hold these players, so their records are marked as left. The local one is
    // spared, as it outlives the room.
    for (auto& [actor, r] : players_)
        if (r != local_) r->left = true;
    players_.clear();
    room_.reset();
    rejoinTicket_.clear();
    rejoinObjectsLeft_ = 0;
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
    // Sets the flag on one player and clears it on all others, so two players are not marked at
    // once. An actor not in the table leaves nobody marked.
    for (auto& [a, r] : players_) r->master = a == actor;
}

// ---------------------------------------------------------------- players and rooms

void RoomSession::setPlayerName(const std::string& name) {
    // Before a connection the name is only stored, and Hello carries it to the service.
    if (name == local_->name) return;
    local_->name = name;
    if (connected()) sendReliable(SetPlayerName{name});
}

std::vector<RoomPlayer> RoomSession::players() const {
    std::vector<RoomPlayer> out;
    // Ordered by actor number, the key of the map.
    for (const auto& [actor, r] : players_) out.emplace_back(r);
    return out;
}

// An unknown actor gives an empty handle, which tests false and returns defaults.
RoomPlayer RoomSession::player(std::int32_t actor) const { return RoomPlayer(record(actor)); }

// True only means that the request was accepted for sending; the outcome comes as a notification.
// The same holds for the two joins below.
bool RoomSession::createRoom(const std::string& name, const RoomOptions& options) {
    if (!inLobby()) return false;
    if (!sendReliable(CreateRoom{name, options})) return false;
    joinOp_ = Operation::CreateRoom;
    state_ = ClientState::Joining;
    return true;
}

bool RoomSession::joinRoom(const std::string& name) {
    if (!inLobby()) return false;
    if (!sendReliable(JoinRoom{name})) return false;
    joinOp_ = Operation::JoinRoom;
    state_ = ClientState::Joining;
    return true;
}

bool RoomSession::joinRandomRoom() {
    if (!inLobby()) return false;
    if (!sendReliable(JoinRandomRoom{})) return false;
    joinOp_ = Operation::JoinRandomRoom;
    state_ = ClientState::Joining;
    return true;
}

bool RoomSession::leaveRoom() {
    if (!inRoom() || !connected()) return false;
    if (!sendReliable(LeaveRoom{})) return false;
    // The room stays readable until the service's LeftRoom message clears it.
    state_ = ClientState::Leaving;
    return true;
}

bool RoomSession::setRoomScene(const std::string& scene) {
    if (!isMasterClient()) return false;
    // Changed here before the service answers, so rejoined() compares the service's scene with the
    // one the master chose last.
    room_->scene = scene;
    return sendReliable(LoadScene{scene});
}

// ---------------------------------------------------------------- properties

bool RoomSession::setRoomProperties(const PropertyTable& values, const PropertyTable& expected) {
    if (!inRoom() || !sendReliable(SetRoomProperties{nextRequestId_++, values, expected})) return false;
    // A plain set shows at once; a compare-and-set only once the service took it.
    if (expected.empty()) {
        mergeProperties(room_->properties, values);
        // One count for each plain set of the key; applyEchoed() takes one off for each echo of
        // our own. During a rejoin the counts also shield writes still held in heldOut_.
        for (const auto& [key, v] : values) ++pendingRoomKeys_[key];
    }
    return true;
}

bool RoomSession::setLocalPlayerProperties(const PropertyTable& values, const PropertyTable& expected) {
    // Outside a room there is no service table to compare with, so a call with expected values
    // fails.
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

// Adds without a lock, by a compare-and-set on the value known here. If two clients each add 1 to
// 5, the first makes it 6; the second is refused, finds 6 in its table and asks for 6 to 7.
bool RoomSession::sendAdd(PendingAdd add) {
    auto current = room_->properties.find(add.key);
    PropertyTable expected, values;
    std::int32_t base = 0;
    if (current == room_->properties.end()) {
        // A missing key counts as 0, and the null asks the service to accept only if it is still
        // missing. Adding 3 then expects null and sets 3.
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
    // Noted under this request's id, by which a refusal finds the key and the amount again.
    pendingAdds_[id] = add;
    return true;
}

// ---------------------------------------------------------------- objects, calls, streams

std::int32_t RoomSession::allocateViewIds(int count) {
    // Each actor owns a block of kViewIdsPerActor numbers, and the check keeps the last id inside
    // it. 0 means failure.
    if (!inRoom() || count < 1 || nextViewId_ + count > kViewIdsPerActor) return 0;
    std::int32_t first = local_->actor * kViewIdsPerActor + nextViewId_;
    // Asked for 3 ids, a fresh counter gives offsets 1 to 3 and moves on to 4. Ids are not handed
    // out twice in one stay, even when their objects are gone.
    nextViewId_ += count;
    return first;
}

// Like the two calls below it goes through sendReliable(), so during a rejoin it is held and still
// returns true.
bool RoomSession::sendInstantiate(const Instantiate& message) { return inRoom() && sendReliable(message); }

bool RoomSession::sendDestroy(std::int32_t viewId) { return inRoom() && sendReliable(DestroyObject{viewId}); }

bool RoomSession::sendRemoteCall(const RemoteCall& call) { return inRoom() && sendReliable(call); }

bool RoomSession::sendStreams(const StreamBatch& batch) {
    // Streams are not held back for a rejoin; the caller gets false and the batch is dropped.
    if (!inRoom() || !transport_ || !connected() || rejoining_) return false;
    Bytes packet, body, update;
    StreamBatch part;
    std::size_t partBytes = 0;
    // Sends the part gathered so far and empties it; with nothing gathered it does nothing, so the
    // last call below is harmless.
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
        // 16 bytes are set aside on top of the update: one of 1184 bytes still goes, one of 1185
        // is skipped. The other updates of the batch are sent all the same.
        if (update.size() + 16 > kMaxDatagramBytes || u.values.size() > ownLimits_.maxValuesPerCall) {
            all = false;  // would not fit one datagram
            continue;
        }
        // With 700 bytes gathered and 500 to add, 700 + 500 + 16 is over 1200, so the 700 go first
        // and the new update opens the next part.
        if (partBytes + update.size() + 16 > kMaxDatagramBytes || part.updates.size() >= ownLimits_.maxStreamUpdates)
            send();
        part.updates.push_back(u);
        partBytes += update.size();
    }
    send();
    return all;
}

// True means sent or held, not received. While rejoining, a message that would push the held bytes
// past the limit is rejected, and earlier ones stay.
bool RoomSession::sendReliable(const ClientMessage& message) {
    if (!rejoining_) return sendNow(message);
    Bytes body;
    if (!encodeChecked(message, body) || heldOut_.size() + body.size() + 5 > kMaxHeldBytes) return false;
    appendFramed(heldOut_, body);
    return true;
}

bool RoomSession::sendNow(const ClientMessage& message) {
    Bytes body;
    if (!transport_ || !encodeChecked(message, body)) return false;
    // Sends what is gathered when this message would overfill the packet; the order of messages
    // stays the same.
    if (reliableOut_.size() + body.size() + 5 > ownLimits_.maxPacketBytes) flush();
    appendFramed(reliableOut_, body);
    return true;
}

bool RoomSession::encodeChecked(const ClientMessage& message, Bytes& body) const {
    // Encodes, then reads the bytes back with the decoder and this side's limits, so a message
    // over a limit fails here, at the caller, and not at the service.
    encodeMessage(message, body);
    // The service would drop it and hold it against us.
    return body.size() <= ownLimits_.maxMessageBytes && decodeClientMessage(body, ownLimits_).has_value();
}

// ---------------------------------------------------------------- time

double RoomSession::localTimeMs() const { return localClock_(); }

double RoomSession::serverTimeMs() const { return clock_.serverTimeMs(localTimeMs()); }

double RoomSession::serverTime() const {
    double ms = serverTimeMs();
    // In a room, time counts from the room's epoch, so its players share one zero: 125000 ms on
    // the service's clock with an epoch of 120000 gives 5.0 seconds. Outside a room it is the
    // service's own clock.
    if (room_) ms -= room_->epochMs;
    return ms / 1000.0;
}

int RoomSession::roundTripTimeMs() const { return static_cast<int>(std::lround(clock_.roundTripMs())); }

}  // namespace st
