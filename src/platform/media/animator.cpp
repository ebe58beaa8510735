/*
 * Keeps animation parameters, triggers and the name of the current state, and logs the calls that
 * change them. Each setter stores its value first and then adds an entry through record, which
 * stamps it with the engine time. The getters read the stored values, while countCalls looks only
 * at the log.
 */
#include "platform/media/animator.h"

#include "platform/engine/engine.h"

namespace st {

// All kinds share one float value: a bool is logged as 1 or 0, and an integer is converted.
void Animator::record(CallKind kind, const std::string& name, float value) {
    calls_.add({kind, name, value, engine().time().time});
}

void Animator::setBool(const std::string& name, bool value) {
    bools_[name] = value;
    record(CallKind::Bool, name, value ? 1.f : 0.f);
}

void Animator::setFloat(const std::string& name, float value) {
    floats_[name] = value;
    record(CallKind::Float, name, value);
}

void Animator::setInteger(const std::string& name, int value) {
    ints_[name] = value;
    record(CallKind::Int, name, static_cast<float>(value));
}

void Animator::setTrigger(const std::string& name) {
    triggers_[name] = true;
    record(CallKind::Trigger, name, 1);
}

void Animator::resetTrigger(const std::string& name) {
    triggers_[name] = false;
    record(CallKind::ResetTrigger, name, 0);
}

void Animator::play(const std::string& stateName) {
    state_ = stateName;
    record(CallKind::Play, stateName, 0);
}

template <class M>
static auto lookup(const M& map, const std::string& key) {
    // Uses find rather than indexing, so asking for a name that was never set gives false or 0
    // without adding it.
    auto it = map.find(key);
    return it == map.end() ? typename M::mapped_type{} : it->second;
}

bool Animator::getBool(const std::string& name) const {
    return lookup(bools_, name);
}
float Animator::getFloat(const std::string& name) const {
    return lookup(floats_, name);
}
int Animator::getInteger(const std::string& name) const {
    return lookup(ints_, name);
}
bool Animator::isTriggerSet(const std::string& name) const {
    return lookup(triggers_, name);
}

// Returns true once for a set trigger and clears it; setting it twice beforehand still gives one
// true. The clearing isn't logged, unlike resetTrigger.
bool Animator::consumeTrigger(const std::string& name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end() || !it->second) return false;
    it->second = false;
    return true;
}

int Animator::countCalls(CallKind kind, const std::string& name) const {
    return calls_.count([&](const Call& c) { return c.kind == kind && c.name == name; });
}

}  // namespace st
