/*
 * Ties an object to its place in the room: who owns it, which handlers answer its remote calls and
 * which components write or read its state. Outgoing calls pass through the room client, which
 * brings incoming ones back to dispatch(); stream values pass through the observed components in a
 * fixed order. The room client is looked up on each use, and without one the object counts as this
 * client's own.
 */
#include "platform/net/network_view.h"

#include "platform/engine/engine.h"
#include "platform/net/room_client.h"

namespace st {

RoomClient* NetworkView::client() const { return engine().findSystem<RoomClient>(); }

RoomPlayer NetworkView::owner() const {
    RoomClient* c = client();
    if (!c) return {};
    if (owner_ == 0) return c->session().masterClient();
    return c->playerOf(owner_);
}

bool NetworkView::isMine() const {
    RoomClient* c = client();
    if (!c) return true;
    const RoomSession& s = c->session();
    // The scene's objects belong to the master client, and outside a room to whoever holds the
    // copy.
    if (owner_ == 0) return s.isMasterClient() || !s.inRoom();
    return owner_ == s.localPlayer().actorNumber();
}

void NetworkView::assignIdentity(std::int32_t viewId, std::int32_t owner, std::string templateName) {
    viewId_ = viewId;
    owner_ = owner;
    templateName_ = std::move(templateName);
}

void NetworkView::awake() {
    // Only scene views register themselves here. Copies made by the room client already have their
    // id by now and are registered by it.
    if (viewId_ == 0 && sceneViewId > 0)
        if (RoomClient* c = client()) c->registerView(*this);
}

void NetworkView::onDestroy() { handlers_.clear(); }

// ---------------------------------------------------------------- remote calls

void NetworkView::addRpc(const std::string& name, Component* component, RpcHandler handler) {
    handlers_.push_back(Handler{name, Ref<Component>(component), std::move(handler)});
}

void NetworkView::rpcValues(const std::string& name, CallTarget target, std::vector<NetValue> args) {
    RoomClient* c = client();
    if (!c) {
        engine().log().warning("remote call " + name + " without a room client");
        return;
    }
    c->sendCall(*this, name, target, std::move(args));
}

bool NetworkView::dispatch(const std::string& name, const std::vector<NetValue>& args, const RpcInfo& info) {
    bool found = false;
    // Index loop: a handler may register more.
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        if (handlers_[i].name != name) continue;
        Component* target = handlers_[i].component.get();
        if (!target || target->destroyed()) continue;  // removed from this copy
        found = true;
        // Copied because a handler that registers more can reallocate handlers_ while it runs.
        RpcHandler handler = handlers_[i].handler;
        std::string error;
        if (!handler(args, info, error))
            engine().log().warning("remote call " + name + " on " + gameObject().path() + " refused: " + error);
    }
    if (!found) engine().log().error("remote call " + name + " has no receiver on " + gameObject().path());
    return found;
}

// ---------------------------------------------------------------- stream

void NetworkView::observe(Component& observer) {
    if (!dynamic_cast<StreamObserver*>(&observer)) {
        engine().log().warning("component observed by a network view has no stream step");
        return;
    }
    observed_.emplace_back(&observer);
}

std::vector<StreamObserver*> NetworkView::observers() const {
    std::vector<StreamObserver*> out;
    if (!observed_.empty()) {
        for (const auto& ref : observed_)
            if (Component* c = ref.get(); c && !c->destroyed()) out.push_back(dynamic_cast<StreamObserver*>(c));
        return out;
    }
    for (const auto& c : gameObject().components())
        if (!c->destroyed())
            if (auto* o = dynamic_cast<StreamObserver*>(c.get())) out.push_back(o);
    return out;
}

// Values carry no names, so the owner's copy and the others must have the same observers in the
// same order, or reads hit the wrong values.
void NetworkView::writeStream(std::vector<NetValue>& out) {
    NetStream stream(out);
    for (StreamObserver* o : observers()) o->onStreamStep(stream);
}

void NetworkView::readStream(const std::vector<NetValue>& in) {
    NetStream stream(in);
    for (StreamObserver* o : observers()) {
        // After a failed read the position no longer matches what later observers expect, so they
        // are not called at all.
        if (stream.stopped()) break;
        o->onStreamStep(stream);
    }
}

}  // namespace st
