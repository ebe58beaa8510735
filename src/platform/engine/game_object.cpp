/*
 * Carries activity changes and by-name messages through the object tree. Whether an object is
 * active combines its own flag with its parent's cached state, and refreshActive pushes a change
 * down to the children. The engine is told only about objects that are born and not destroyed, so
 * no hooks fire while a scene is being built.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

namespace st {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return scene_->engine(); }

std::string GameObject::path() const {
    std::string p = name_;
    for (Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    refreshActive();
}

void GameObject::refreshActive() {
    Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    // Stops the walk when nothing changes: a child switched off itself stays off when its parent
    // comes on, and its subtree need not be visited.
    if (now == activeInHierarchy_) return;
    // Stored before the hooks run, so they see the new state and may call setActive themselves.
    activeInHierarchy_ = now;
    if (born_ && !destroyed_) {
        if (now)
            engine().objectActivated(*this, {});
        else
            engine().objectDeactivated(*this, {});
    }
    // Children follow; copy the list, since a component may re-parent.
    std::vector<Transform*> kids = transform_.children();
    for (Transform* c : kids) c->gameObject().refreshActive();
}

void GameObject::attach(std::shared_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(c);
    if (born_ && !destroyed_) engine().componentAttached(*c, {});
}

bool GameObject::deliver(const std::string& name, const MessageArgs& args) {
    if (!activeInHierarchy_ || destroyed_) return false;
    bool handled = false;
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // The held copy keeps the component alive while its handler runs.
        auto c = components_[i];
        if (!c->destroyed_ && c->handleMessage(name, args)) handled = true;
    }
    return handled;
}

bool GameObject::sendMessage(const std::string& name, const MessageArgs& args, Receiver r) {
    bool handled = deliver(name, args);
    if (!handled && r == Receiver::Required)
        engine().log().error("message " + name + " has no receiver on " + path());
    return handled;
}

bool GameObject::sendMessageUpwards(const std::string& name, const MessageArgs& args, Receiver r) {
    bool handled = false;
    // Does not stop at the first taker; inactive objects on the way are passed over.
    for (Transform* t = &transform_; t; t = t->parent())
        if (t->gameObject().deliver(name, args)) handled = true;
    if (!handled && r == Receiver::Required)
        engine().log().error("message " + name + " has no receiver on " + path() + " or its parents");
    return handled;
}

}  // namespace st
