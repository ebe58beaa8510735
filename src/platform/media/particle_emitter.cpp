/*
 * Logs each setEmit call with the engine's time, repeats included, and steps the cloud on every
 * update, so living particles go on after switching off.
 */
#include "platform/media/particle_emitter.h"

#include "platform/engine/engine.h"

namespace st {

void ParticleEmitter::setEmit(bool on) {
    emit_ = on;
    switches_.add({on, engine().time().time});
}

void ParticleEmitter::update() {
    Transform& t = transform();
    cloud_.step(settings, engine().time().deltaTime, emit_, t.position(), t.rotation(), t.lossyScale());
}

}  // namespace st
