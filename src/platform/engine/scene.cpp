/*
 * Keeps the shared pointers to a scene's objects and decides when new ones are activated. Outside
 * a build an object is activated as soon as it is created; inside one it waits in unborn_ until
 * the outermost BuildScope closes. Destroyed objects stay in objects_ until removeDestroyed()
 * runs, so the look-ups filter them out.
 */
#include "platform/engine/scene.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace st {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject& Scene::createObject(const std::string& name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, name);
    // Stays valid after the move below, which transfers the pointer and not the object.
    GameObject& ref = *obj;
    objects_.push_back(std::move(obj));
    // Passing false keeps the local pose, so the new object sits at its parent's origin instead of
    // the world's.
    if (parent) ref.transform().setParent(&parent->transform(), false);
    ref.refreshActive();
    if (building()) {
        unborn_.push_back(&ref);
    } else {
        ref.born_ = true;
        if (ref.activeInHierarchy()) engine_.objectActivated(ref, {});
    }
    return ref;
}

void Scene::birthPending() {
    std::vector<GameObject*> pending;
    // Emptying unborn_ first lets a build opened by a waking component collect its own batch.
    pending.swap(unborn_);
    // Held while they wake: a component may destroy objects of this batch,
    // and outside a frame that frees them at once.
    std::vector<std::shared_ptr<GameObject>> held;
    held.reserve(pending.size());
    // The whole batch is marked born before the first activation, so no component wakes beside a
    // sibling that is still unborn.
    for (GameObject* o : pending) {
        o->born_ = true;
        held.push_back(o->shared_from_this());
    }
    // Checked at each object's turn, because one that woke earlier may have destroyed or
    // deactivated it.
    for (auto& o : held)
        if (!o->destroyed() && o->activeInHierarchy()) engine_.objectActivated(*o, {});
}

Scene::BuildScope::BuildScope(Scene& s) : scene_(s) { ++scene_.buildDepth_; }
Scene::BuildScope::~BuildScope() {
    // With nested scopes, closing the inner one takes the depth from 2 to 1 and wakes nothing; the
    // outer one reaches 0 and wakes all.
    if (--scene_.buildDepth_ == 0) scene_.birthPending();
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (!o->destroyed()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

// A plain name matches at any depth, but a path must begin at a root: "A/B/C" looks for a root "A"
// and asks its transform for "B/C". If that target is missing or inactive, the next root with the
// same name is tried.
GameObject* Scene::find(const std::string& nameOrPath) const {
    std::size_t slash = nameOrPath.find('/');
    if (slash == std::string::npos) {
        for (auto& o : objects_)
            if (!o->destroyed() && o->activeInHierarchy() && o->name() == nameOrPath) return o.get();
        return nullptr;
    }
    std::string head = nameOrPath.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroyed() || o->transform().parent() || o->name() != head) continue;
        if (Transform* t = o->transform().find(nameOrPath.substr(slash + 1)))
            if (t->gameObject().activeInHierarchy()) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Scene::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyed() && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
    return out;
}

void Scene::adopt(std::shared_ptr<GameObject> obj) {
    obj->scene_ = this;
    // Children follow their parent, each taken out of the scene it still points to. One that is
    // not in that scene's list is skipped. As the recursion comes before the push below, children
    // are listed ahead of obj.
    for (Transform* c : obj->transform().children()) {
        auto child = c->gameObject().scene_->release(c->gameObject());
        if (child) adopt(std::move(child));
    }
    objects_.push_back(std::move(obj));
}

std::shared_ptr<GameObject> Scene::release(GameObject& obj) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &obj; });
    if (it == objects_.end()) return nullptr;
    // This copy keeps the object alive when the list's own pointer is erased.
    auto keep = *it;
    objects_.erase(it);
    return keep;
}

void Scene::removeDestroyed() {
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](auto& o) { return o->destroyed(); }),
                   objects_.end());
}

}  // namespace st
