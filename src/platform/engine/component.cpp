/*
 * Gives a component its link to the engine: delayed calls, routines and enable notices are
 * forwarded to services reached through the owning object, with this component's pointer as the
 * key. Message handlers are the exception and live in the component itself. The forwarding needs
 * owner_, which is still null during construction, so a derived constructor must not use it.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"

namespace st {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before awake, after destruction or on an inactive object only the flag changes and the
    // engine is not told.
    if (!awakened_ || destroyed_ || !owner_->activeInHierarchy()) return;
    if (on)
        engine().componentEnabled(*this, {});
    else
        engine().componentDisabled(*this, {});
}

// The period of -1 marks a single call, since DelayedCalls repeats for 0 and above. At game time
// 10 a delay of 2.5 makes it due at 12.5.
void Component::invoke(const std::string& name, float delay, std::function<void()> fn) {
    Engine& e = engine();
    e.delayedCalls().schedule(this, name, e.time().time + delay, -1, std::move(fn));
}

// A negative period is raised to 0, as it would otherwise mean a single call.
void Component::invokeRepeating(const std::string& name, float delay, float period, std::function<void()> fn) {
    Engine& e = engine();
    e.delayedCalls().schedule(this, name, e.time().time + delay, period < 0 ? 0 : period, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) { engine().delayedCalls().cancel(this, name); }
void Component::cancelInvoke() { engine().delayedCalls().cancelAll(this); }
bool Component::isInvoking(const std::string& name) const { return engine().delayedCalls().isPending(this, name); }
bool Component::isInvoking() const { return engine().delayedCalls().isPending(this); }

// On an inactive object the routine is dropped, not kept for later. The component's own enabled
// flag is not checked here.
void Component::startRoutine(const std::string& name, Routine routine) {
    Engine& e = engine();
    if (!owner_->activeInHierarchy()) {
        // A switched-off object runs no routines.
        e.log().warning("routine " + name + " not started: " + owner_->name() + " is inactive");
        return;
    }
    e.routines().start(this, name, std::move(routine), e.time().time, e.time().frameCount);
}

void Component::stopRoutine(const std::string& name) { engine().routines().stop(this, name); }
void Component::stopAllRoutines() { engine().routines().stopAll(this); }
bool Component::isRoutineRunning(const std::string& name) const { return engine().routines().isRunning(this, name); }

void Component::onMessage(const std::string& name, MessageHandler handler) {
    handlers_.emplace_back(name, std::move(handler));
}

// Runs each handler with this name in the order of registration and tells whether there was one.
// The size is read again on each pass, so a handler added under the same name during the loop runs
// too.
bool Component::handleMessage(const std::string& name, const MessageArgs& args) {
    bool handled = false;
    // A handler may register more handlers: index loop, and call a copy.
    for (std::size_t i = 0; i < handlers_.size(); ++i) {
        if (handlers_[i].first != name) continue;
        // Adding to handlers_ can move its elements, which would destroy the function while it is
        // running.
        MessageHandler h = handlers_[i].second;
        h(args);
        handled = true;
    }
    return handled;
}

}  // namespace st
