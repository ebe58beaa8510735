/*
 * Drives a particle cloud from two switches, playing and emission, and records each control call
 * with the engine's time. The cloud is stepped even while stopped, so living particles finish
 * their lives.
 */
#include "platform/media/particle_system.h"

#include "platform/engine/engine.h"

namespace st {

void ParticleSystem::record(CallKind k) {
    calls_.add({k, engine().time().time});
}

void ParticleSystem::play() {
    playing_ = true;
    record(CallKind::Play);
}

void ParticleSystem::stop() {
    playing_ = false;
    record(CallKind::Stop);
}

void ParticleSystem::clear() {
    cloud_.clear();
    record(CallKind::Clear);
}

void ParticleSystem::setEmissionEnabled(bool on) {
    emission_ = on;
    record(on ? CallKind::EmissionOn : CallKind::EmissionOff);
}

// Counts only entries still in the log, which holds the latest 256.
int ParticleSystem::countCalls(CallKind kind) const {
    return calls_.count([&](const Call& c) { return c.kind == kind; });
}

// Any earlier recorded call, even clear, prevents the automatic start. That start is not recorded
// as a Play.
void ParticleSystem::awake() {
    // A component that woke first may already have stopped it.
    if (playOnAwake && calls_.total() == 0) playing_ = true;
}

void ParticleSystem::update() {
    Transform& t = transform();
    cloud_.step(settings, engine().time().deltaTime, isEmitting(), t.position(), t.rotation(),
                t.lossyScale());
}

}  // namespace st
