#pragma once
// The base of every component. The engine calls the hooks at fixed moments:
// awake (creation, when the object is first active), onEnable, start (before
// the first update), fixedUpdate (every physics step), update, lateUpdate,
// onGUI, onDisable, onDestroy; physics adds the trigger and collision hooks.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/messages.h"
#include "platform/engine/routine.h"

namespace st {

class Engine;
class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public std::enable_shared_from_this<Component> {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool awakened() const { return awakened_; }
    bool started() const { return started_; }
    bool destroyed() const { return destroyed_; }

    // --- lifecycle hooks ---
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onGUI() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onSceneLoaded(const std::string& /*sceneName*/, int /*buildIndex*/) {}

    // --- physics hooks (delivered by the physics layer) ---
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}

    // --- delayed and repeating calls, keyed by name (game time) ---
    void invoke(const std::string& name, float delay, std::function<void()> fn);
    void invokeRepeating(const std::string& name, float delay, float period, std::function<void()> fn);
    template <class C>
    void invoke(const std::string& name, float delay, void (C::*method)()) {
        invoke(name, delay, [this, method] { (static_cast<C*>(this)->*method)(); });
    }
    template <class C>
    void invokeRepeating(const std::string& name, float delay, float period, void (C::*method)()) {
        invokeRepeating(name, delay, period, [this, method] { (static_cast<C*>(this)->*method)(); });
    }
    void cancelInvoke(const std::string& name);
    void cancelInvoke();
    bool isInvoking(const std::string& name) const;
    bool isInvoking() const;

    // --- timed routines ---
    void startRoutine(const std::string& name, Routine routine);
    void startRoutine(Routine routine) { startRoutine("", std::move(routine)); }
    void stopRoutine(const std::string& name);
    void stopAllRoutines();
    bool isRoutineRunning(const std::string& name) const;

    // --- by-name messages this component answers ---
    void onMessage(const std::string& name, MessageHandler handler);
    bool handleMessage(const std::string& name, const MessageArgs& args);

private:
    friend class GameObject;
    friend class Engine;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    std::vector<std::pair<std::string, MessageHandler>> handlers_;
};

}  // namespace st
