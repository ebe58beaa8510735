/*
 * Holds the particle effect stopped from awake on, then lets objects with the matching tag start
 * it on entry and stop it on exit. Without a particle system the callbacks do nothing.
 */
#include "world/zapniParticle.h"

#include "platform/engine/engine.h"
#include "platform/media/particle_system.h"
#include "platform/physics/collider.h"

namespace st {

void zapniParticle::awake() {
    Particle = gameObject().getComponent<ParticleSystem>();
    ParticleStop();
}

void zapniParticle::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(hitTag) || !Particle) return;
    Particle->setEmissionEnabled(true);
    Particle->play();
    cancelInvoke("ParticleStop");
}

void zapniParticle::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag(hitTag)) ParticleStop();
}

// Used both for the initial state and on exit.
void zapniParticle::ParticleStop() {
    if (!Particle) return;
    Particle->setEmissionEnabled(false);
    Particle->stop();
}

}  // namespace st
