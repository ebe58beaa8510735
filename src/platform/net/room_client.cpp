/*
 * Connects the engine's frame and scenes to a room session. Each frame begins by updating the
 * session, whose events arrive in the on... methods, and ends by sending the state of this
 * client's own views and flushing. views_ finds a view by its id for calls and streams, while
 * objects_ finds a created object by the id of its first view; both hold references to objects the
 * engine may already have destroyed, so lookups check them. Message handling is held back while a
 * scene loads, so that room events meet the new scene.
 */
#include "platform/net/room_client.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "platform/engine/engine.h"
#include "platform/net/embedded_room_service.h"
#include "platform/net/enet_transport.h"
#include "platform/net/memory_network.h"
#include "platform/net/net_values.h"

namespace st {

RoomClient::RoomClient(Engine& engine, RoomClientSettings settings, TransportFactory makeTransport, LocalClock clock)
    : engine_(engine), session_(std::move(settings), std::move(makeTransport), std::move(clock), *this) {}

namespace {
double steadyMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
// "host", "host:port" or nothing (this machine, this process's own service).
std::pair<std::string, std::uint16_t> serviceAddress(const RoomClientSettings& s) {
    std::string host = s.serverAddress.empty() ? "127.0.0.1" : s.serverAddress;
    std::uint16_t port = s.port;
    // The part after the last colon is cut from the host in any case, but replaces the port only
    // if it is wholly a number from 1 to 65535. For "host:70000" or "host:" the host becomes
    // "host" and the port from the settings stays.
    if (auto colon = host.rfind(':'); colon != std::string::npos) {
        unsigned value = 0;
        const char* first = host.data() + colon + 1;
        const char* last = host.data() + host.size();
        if (std::from_chars(first, last, value).ptr == last && value > 0 && value < 65536)
            port = static_cast<std::uint16_t>(value);
        host.resize(colon);
    }
    return {host, port};
}
}  // namespace

// Runs over UDP. The factory captures `this` and is called for each new transport, so the embedded
// service is started at the first connection, not on construction.
RoomClient::RoomClient(Engine& engine, RoomClientSettings settings)
    : RoomClient(
          engine, settings,
          [this, settings] {
              auto [host, port] = serviceAddress(settings);
              // embedded_ is kept even if start() fails, so later connections do not try again;
              // the transport is then still made for the same port.
              if (settings.serverAddress.empty() && !embedded_) {
                  embedded_ = std::make_unique<EmbeddedRoomService>(port);
                  if (embedded_->start())
                      engine_.log().info("room service started in this process on port " + std::to_string(port));
              }
              return std::make_unique<EnetTransport>(host, port, settings.connectTimeoutMs, settings.timeoutMs);
          },
          steadyMs) {}

// The network is held by reference, by the factory and by its clock, so it must outlive this
// client.
RoomClient::RoomClient(Engine& engine, MemoryNetwork& network, RoomClientSettings settings)
    : RoomClient(engine, std::move(settings), [&network] { return network.makeTransport(); }, network.clock()) {}

RoomClient::~RoomClient() = default;

// ---------------------------------------------------------------- the frame

void RoomClient::beginFrame(Engine&) { session_.update(); }

void RoomClient::afterLateUpdate(Engine&) {
    double now = engine_.time().unscaledTime;
    // The floor of 0.1 streams a second keeps a zero or negative setting from giving an infinite
    // or negative interval; the longest interval is ten seconds.
    double interval = 1.0 / std::max(0.1, session_.settings().streamsPerSecond);
    if (session_.inRoom() && !session_.rejoining() && now >= nextStreamSeconds_) {
        // Stepping from the planned time rather than from now keeps the average rate. At ten
        // streams a second, one planned for 5.0 and sent at 5.03 is followed by one at 5.1. After
        // a stall until 6.0 the next is planned for 6.1, so the missed ones are not sent in a
        // burst.
        nextStreamSeconds_ += interval;
        if (nextStreamSeconds_ < now) nextStreamSeconds_ = now + interval;
        sendStreams();
    }
    // Flushed on every frame, also when no stream was due, so calls made during the frame do not
    // wait for the next stream.
    session_.flush();
}

void RoomClient::sceneLoaded(Engine&) {
    // A load this client started for its room held the messages back.
    if (heldForLoad_) {
        heldForLoad_ = false;
        session_.setMessageQueueRunning(true);
    }
}

void RoomClient::sendStreams() {
    StreamBatch batch;
    // Views have no need to unregister: entries of destroyed ones are weeded out on this pass.
    for (auto it = views_.begin(); it != views_.end();) {
        NetworkView* view = it->second.get();
        if (!view || view->destroyed()) {
            it = views_.erase(it);
            continue;
        }
        ++it;
        // Only the owner's copy writes, so each view has one source of state.
        if (!view->gameObject().activeInHierarchy() || !view->isMine()) continue;
        StreamUpdate update{view->viewId(), {}};
        view->writeStream(update.values);
        if (!update.values.empty()) batch.updates.push_back(std::move(update));
    }
    // While the connection closes there is nothing to send on, and nothing was too large.
    if (!batch.updates.empty() && session_.connected() && !session_.sendStreams(batch))
        engine_.log().warning("a stream update too large for one datagram was not sent");
}

// ---------------------------------------------------------------- scenes

void RoomClient::loadLevel(const std::string& scene) {
    if (!engine_.hasScene(scene)) {
        engine_.log().warning("no scene named " + scene);
        return;
    }
    // The master client's choice is recorded in the room, from which the other clients learn of it
    // and follow in onRoomSceneChanged().
    if (session_.isMasterClient()) session_.setRoomScene(scene);
    // Nothing from the room lands in the scene that is about to go.
    if (session_.inRoom()) {
        // The queue is stopped and the flag set before the load begins, so sceneLoaded() finds the
        // flag however soon it is called.
        session_.setMessageQueueRunning(false);
        heldForLoad_ = true;
    }
    engine_.loadScene(scene);
}

void RoomClient::onRoomSceneChanged(const std::string& scene) {
    // A client already in that scene does not load it again, which would throw away its current
    // objects.
    if (!autoSyncScene_ || engine_.activeScene().name() == scene) return;
    if (!engine_.hasScene(scene)) {
        engine_.log().warning("the room's scene " + scene + " does not exist here");
        return;
    }
    session_.setMessageQueueRunning(false);
    heldForLoad_ = true;
    engine_.loadScene(scene);
}

// ---------------------------------------------------------------- objects

GameObject* RoomClient::createCopy(const std::string& templateName, Vec3 position, Quat rotation,
                                   std::int32_t firstViewId, int viewCount, std::int32_t owner) {
    // Serves both local creation and copies announced by the room. A first view id of 0 means
    // created here, so ids are allocated; otherwise the room's ids and count are used.
    GameObject* root = nullptr;
    std::vector<NetworkView*> views;
    {
        // Born only when this scope ends: the views know who owns them
        // before any component of the copy wakes up.
        Scene::BuildScope scope(engine_.activeScene());
        root = engine_.instantiate(templateName, position, rotation);
        if (!root) return nullptr;
        views = root->getComponentsInChildren<NetworkView>(true);
        if (firstViewId == 0) {
            // At least one id is taken even for a template without views, since the object still
            // needs a key in objects_.
            firstViewId = session_.allocateViewIds(static_cast<int>(std::max<std::size_t>(1, views.size())));
            viewCount = static_cast<int>(views.size());
        }
        if (static_cast<int>(views.size()) != viewCount)
            engine_.log().warning("template " + templateName + " has " + std::to_string(views.size()) +
                                  " network views, the room expects " + std::to_string(viewCount));
        // Ids are consecutive in the order the views are found: with first id 1001 and three views
        // they are 1001, 1002 and 1003. Each client must therefore find the same views in the same
        // order. Views beyond the expected count get no identity from the room.
        for (std::size_t i = 0; i < views.size() && static_cast<int>(i) < viewCount; ++i)
            views[i]->assignIdentity(firstViewId + static_cast<std::int32_t>(i), owner, templateName);
    }
    // Views with an assigned id do not register in awake(), so it is done here, once they exist in
    // full.
    for (NetworkView* v : views)
        if (v->viewId() != 0) registerView(*v);
    // Only the first view's id leads to the object, and that is the id under which the room
    // announces and destroys it.
    objects_[firstViewId] = Ref<GameObject>(root);
    return root;
}

GameObject* RoomClient::instantiate(const std::string& templateName, Vec3 position, Quat rotation, int group) {
    if (!session_.inRoom()) {
        engine_.log().warning("network creation of " + templateName + " outside a room");
        return nullptr;
    }
    if (!engine_.templates().has(templateName)) {
        engine_.log().warning("no template named " + templateName);
        return nullptr;
    }
    std::int32_t owner = session_.localPlayer().actorNumber();
    GameObject* root = createCopy(templateName, position, rotation, 0, 0, owner);
    if (!root) return nullptr;
    NetworkView* first = root->getComponentInChildren<NetworkView>(true);
    // Without a view there is no identity to announce, so the object stays local but is still
    // returned to the caller.
    if (!first || first->viewId() == 0) {
        engine_.log().warning("template " + templateName + " has no network view; made here only");
        return root;
    }
    auto views = root->getComponentsInChildren<NetworkView>(true);
    // Sends the transform as it stands now rather than the arguments, so a move made while the
    // object woke up is included. The view count and the group travel in one byte each and must
    // fit 0 to 255.
    session_.sendInstantiate(Instantiate{first->viewId(), static_cast<std::uint8_t>(views.size()), templateName,
                                         toNet(root->transform().position()), toNet(root->transform().rotation()),
                                         static_cast<std::uint8_t>(group)});
    // The room's object list after the rejoin may not hold this object yet; noting its id keeps
    // onRoomObjectsAfterRejoin() from removing it.
    if (session_.rejoining()) madeWhileRejoining_.push_back(first->viewId());
    return root;
}

void RoomClient::destroy(GameObject* object) {
    if (!object || object->destroyed()) return;
    NetworkView* view = object->getComponent<NetworkView>();
    // Objects without a view, the scene's own objects and anything outside a room are destroyed
    // here alone, without asking the service.
    if (!view || view->isSceneView() || !session_.inRoom()) {
        engine_.destroy(object);
        return;
    }
    // The owner and the master client see the object go at once. For anyone else the request is
    // still sent, and the local copy stays for the service to decide.
    bool allowed = view->ownerActor() == session_.localPlayer().actorNumber() || session_.isMasterClient();
    session_.sendDestroy(view->viewId());
    // Refused ones stay until the service says so.
    if (allowed) engine_.destroy(object);
}

NetworkView* RoomClient::findView(std::int32_t viewId) const {
    auto it = views_.find(viewId);
    if (it == views_.end()) return nullptr;
    NetworkView* v = it->second.get();
    // An entry can outlive its view until the next stream pass removes it, so a dead one counts as
    // not found.
    return v && !v->destroyed() ? v : nullptr;
}

// A later view with the same id takes the place of the earlier one.
void RoomClient::registerView(NetworkView& view) { views_[view.viewId()] = Ref<NetworkView>(&view); }

void RoomClient::onObjectCreated(const ObjectCreated& o) {
    auto mine = objects_.find(o.viewId);
    if (mine != objects_.end() && mine->second) return;  // our own copy
    if (!createCopy(o.templateName, fromNet(o.position), fromNet(o.rotation), o.viewId, o.viewCount, o.owner))
        engine_.log().warning("network object " + std::to_string(o.viewId) + ": no template named " + o.templateName);
}

// With objects 1001, 1002 and 2001 here, a room list naming only 1001, and 2001 made during the
// rejoin, 1002 alone is destroyed.
void RoomClient::onRoomObjectsAfterRejoin(const std::vector<std::int32_t>& firstViewIds) {
    // Gone while this client was away, unless made meanwhile here.
    for (auto it = objects_.begin(); it != objects_.end();) {
        std::int32_t id = it->first;
        bool kept = std::find(firstViewIds.begin(), firstViewIds.end(), id) != firstViewIds.end() ||
                    std::find(madeWhileRejoining_.begin(), madeWhileRejoining_.end(), id) != madeWhileRejoining_.end();
        if (kept) {
            ++it;
            continue;
        }
        if (GameObject* o = it->second.get()) engine_.destroy(o);
        it = objects_.erase(it);
    }
    madeWhileRejoining_.clear();
}

void RoomClient::onObjectDestroyed(std::int32_t viewId) {
    auto it = objects_.find(viewId);
    // An unknown id is ignored, so hearing of the same object twice does no harm.
    if (it == objects_.end()) return;
    if (GameObject* o = it->second.get()) engine_.destroy(o);
    objects_.erase(it);
}

// ---------------------------------------------------------------- calls and streams

RoomPlayer RoomClient::playerOf(std::int32_t actor) const {
    if (RoomPlayer p = session_.player(actor)) return p;
    if (actor == session_.localPlayer().actorNumber()) return session_.localPlayer();
    // Somebody who has left: known by number only.
    auto gone = std::make_shared<PlayerRecord>();
    // The record is made anew on each call and belongs to no room, but lets a late call from a
    // departed player still name its sender.
    gone->actor = actor;
    gone->left = true;
    return RoomPlayer(gone);
}

RpcInfo RoomClient::infoFor(NetworkView& view, const RoomPlayer& sender) {
    // The player lookup captures this client, so the info must not be kept beyond the client's
    // life.
    return RpcInfo{sender, &view, [this](std::int32_t actor) { return playerOf(actor); }};
}

void RoomClient::sendCall(NetworkView& view, const std::string& name, CallTarget target, std::vector<NetValue> args) {
    if (!session_.inRoom()) {
        engine_.log().warning("remote call " + name + " outside a room");
        return;
    }
    RoomPlayer me = session_.localPlayer();
    // One argument naming another player rejects the whole call: it is neither sent nor run here.
    for (const auto& a : args)
        if (const PlayerRef* p = a.get<PlayerRef>(); p && p->actor != me.actorNumber()) {
            engine_.log().error("remote call " + name + " names another player; only the sender may be named");
            return;
        }
    // Splits the target into whom it reaches and whether it is kept for late joiners.
    // OthersBuffered, for instance, becomes Others with `buffered` set, and does not run here.
    RpcTarget wire = target == CallTarget::MasterClient ? RpcTarget::MasterClient
                     : (target == CallTarget::Others || target == CallTarget::OthersBuffered) ? RpcTarget::Others
                                                                                              : RpcTarget::All;
    bool buffered = target == CallTarget::AllBuffered || target == CallTarget::OthersBuffered;
    bool runHere = wire == RpcTarget::All || (wire == RpcTarget::MasterClient && session_.isMasterClient());
    // Sent before the local handlers run, so calls those handlers make go out after this one. The
    // arguments are copied into the message because the local dispatch still needs them.
    session_.sendRemoteCall(RemoteCall{view.viewId(), name, wire, buffered, args});
    if (runHere) view.dispatch(name, args, infoFor(view, me));
}

void RoomClient::onRemoteCall(const RemoteCallEvent& call) {
    NetworkView* view = findView(call.viewId);
    if (!view) {
        engine_.log().debug("remote call " + call.method + " for unknown view " + std::to_string(call.viewId));
        return;
    }
    view->dispatch(call.method, call.args, infoFor(*view, playerOf(call.sender)));
}

void RoomClient::onStreamUpdate(const StreamUpdate& update) {
    NetworkView* view = findView(update.viewId);
    // An update can arrive for a view that is this client's own by now, for example after it
    // became master client; reading it would overwrite the state it is responsible for.
    if (!view || view->isMine()) return;
    view->readStream(update.values);
}

// ---------------------------------------------------------------- notifications

void RoomClient::addListener(RoomCallbacks* listener) { listeners_.push_back(listener); }

void RoomClient::removeListener(RoomCallbacks* listener) {
    // Removes every entry of a listener that was added more than once. Listeners are plain
    // pointers and not owned, so each must be removed before it is destroyed.
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

// Tells the plain listeners first, in the order they were added, then the components of the active
// and the kept scene that were active when the notification began.
template <class F>
void RoomClient::notify(F&& call) {
    // Gathered first: a handler may create, destroy or switch off components.
    std::vector<Ref<Component>> targets;
    for (Scene* scene : {&engine_.activeScene(), &engine_.keptScene()})
        for (GameObject* o : scene->objects())
            if (o->activeInHierarchy())
                for (const auto& c : o->components())
                    if (!c->destroyed() && c->enabled() && dynamic_cast<RoomCallbacks*>(c.get()))
                        targets.emplace_back(c.get());
    // Copied so that a listener may add or remove listeners while being told. One removed during
    // this pass is still called if its turn had not come, so it must stay alive until the pass
    // ends.
    std::vector<RoomCallbacks*> listeners = listeners_;
    for (RoomCallbacks* l : listeners) call(*l);
    // Checked again just before the call, since an earlier handler may have destroyed or disabled
    // this component.
    for (auto& ref : targets)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<RoomCallbacks*>(c));
}

void RoomClient::onConnectedToServer() {
    notify([](RoomCallbacks& r) { r.onConnectedToServer(); });
}
void RoomClient::onConnectionFailed(ConnectFailure cause) {
    notify([&](RoomCallbacks& r) { r.onConnectionFailed(cause); });
}
void RoomClient::onConnectionLost(DisconnectCause cause) {
    notify([&](RoomCallbacks& r) { r.onConnectionLost(cause); });
}
void RoomClient::onJoinedLobby() {
    notify([](RoomCallbacks& r) { r.onJoinedLobby(); });
}
void RoomClient::onRoomListChanged() {
    notify([](RoomCallbacks& r) { r.onRoomListChanged(); });
}
void RoomClient::onCreatedRoom() {
    notify([](RoomCallbacks& r) { r.onCreatedRoom(); });
}
void RoomClient::onCreateRoomFailed(FailureCode code, const std::string& message) {
    notify([&](RoomCallbacks& r) { r.onCreateRoomFailed(code, message); });
}
void RoomClient::onJoinedRoom() {
    // Restarts the stream schedule, so the first state goes out at the end of the next frame step,
    // whatever was planned in an earlier room.
    nextStreamSeconds_ = engine_.time().unscaledTime;
    // A new room numbers its views afresh: copies left from an earlier room
    // must not stand in for the new room's objects.
    objects_.clear();
    // Scene views are kept, because they registered when they woke and would not do so again.
    // Views of created copies are only forgotten here; their objects are not destroyed.
    for (auto it = views_.begin(); it != views_.end();) {
        NetworkView* v = it->second.get();
        if (!v || v->destroyed() || !v->isSceneView())
            it = views_.erase(it);
        else
            ++it;
    }
    notify([](RoomCallbacks& r) { r.onJoinedRoom(); });
}
void RoomClient::onJoinRoomFailed(FailureCode code, const std::string& message) {
    notify([&](RoomCallbacks& r) { r.onJoinRoomFailed(code, message); });
}
void RoomClient::onJoinRandomFailed(FailureCode code, const std::string& message) {
    notify([&](RoomCallbacks& r) { r.onJoinRandomFailed(code, message); });
}
void RoomClient::onLeftRoom() {
    notify([](RoomCallbacks& r) { r.onLeftRoom(); });
}
void RoomClient::onPlayerConnected(const RoomPlayer& player) {
    notify([&](RoomCallbacks& r) { r.onPlayerConnected(player); });
}
void RoomClient::onPlayerDisconnected(const RoomPlayer& player) {
    notify([&](RoomCallbacks& r) { r.onPlayerDisconnected(player); });
}
void RoomClient::onMasterClientChanged(const RoomPlayer& master) {
    notify([&](RoomCallbacks& r) { r.onMasterClientChanged(master); });
}
void RoomClient::onRoomPropertiesChanged(const PropertyTable& changed) {
    notify([&](RoomCallbacks& r) { r.onRoomPropertiesChanged(changed); });
}
void RoomClient::onPlayerPropertiesChanged(const RoomPlayer& player, const PropertyTable& changed) {
    notify([&](RoomCallbacks& r) { r.onPlayerPropertiesChanged(player, changed); });
}
void RoomClient::onDestroyRefused(std::int32_t viewId) {
    engine_.log().warning("the room service refused to destroy view " + std::to_string(viewId));
    notify([&](RoomCallbacks& r) { r.onDestroyRefused(viewId); });
}

}  // namespace st
