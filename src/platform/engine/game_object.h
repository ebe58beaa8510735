/*
 * Holds one node of the scene tree and answers typed lookups over its components and relatives.
 * Components are added through attach, which hands them to the engine once the object is born.
 * Destruction is driven by Engine, which sets the flags here directly; a destroyed object can
 * linger in memory, so the lookups skip destroyed components. Activity is cached per object and
 * refreshed when its own flag or its parent changes.
 */
#pragma once
// A scene object: name, tag, active flag, transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/messages.h"
#include "platform/engine/transform.h"

namespace st {

class Scene;

class GameObject : public std::enable_shared_from_this<GameObject> {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(const std::string& t) const { return tag_ == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;
    bool destroyed() const { return destroyed_; }
    bool born() const { return born_; }
    std::string path() const;  // names from the root, joined by '/'

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        // On a born, active object this runs awake and onEnable before addComponent returns.
        // Whatever those hooks need must go in through the constructor arguments, not through the
        // returned reference.
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* getComponent() const {
        // Matches derived types as well, and the component attached first wins.
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
        return out;
    }
    // This object first, then its children depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        // The flag governs only this object's own components; the children are searched either way
        // and judge for themselves.
        if (includeInactive || activeInHierarchy_)
            if (T* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <class T>
    T* getComponentInParent() const {
        // Looks at inactive objects too, unlike the default search through children.
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    // The raw list may still hold destroyed components, so callers have to check each one.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

    // Delivers a by-name message to every component of this object that
    // answers it. Returns whether any did.
    bool sendMessage(const std::string& name, const MessageArgs& args = {}, Receiver r = Receiver::Optional);
    // The same, on this object and then on each of its parents.
    bool sendMessageUpwards(const std::string& name, const MessageArgs& args = {}, Receiver r = Receiver::Optional);

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    friend class Transform;
    void attach(std::shared_ptr<Component> c);
    // A new parent may be active or inactive, so the cached state has to be worked out again.
    void parentChanged() { refreshActive(); }
    void refreshActive();
    bool deliver(const std::string& name, const MessageArgs& args);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy_)
            for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().collectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    // True only if activeSelf_ is set here and on every parent; kept up to date by refreshActive.
    bool activeInHierarchy_ = true;
    // Until this is set, components are stored without being woken and activity changes raise no
    // hooks.
    bool born_ = false;
    // Set after the components' onDisable and before their onDestroy; from then on messages are
    // refused.
    bool destroyed_ = false;
    // Keeps an object from entering the engine's destroy queue twice.
    bool destroyQueued_ = false;
    Transform transform_;
    // Shared, so that a loop can hold on to a component whose hook gets it removed from this list.
    std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace st
