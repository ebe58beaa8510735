/*
 * Applies one area blast at the object's position as soon as the component starts, then runs the
 * particle emitter, if there is one, for half a second and schedules the object's removal.
 */
#include "world/ExplosionDamage.h"

#include "platform/engine/engine.h"
#include "platform/media/particle_emitter.h"
#include "world/area_explosion.h"

namespace st {

namespace {
constexpr float kUpwardsModifier = 3.0f;
}  // namespace

void ExplosionDamage::start() { startRoutine("explode", explode()); }

Routine ExplosionDamage::explode() {
    st::explode(engine(), transform().position(),
                AreaExplosion{explosionRadius, explosionDamage, explosionPower, kUpwardsModifier, !isRemote});
    if (auto* emitter = gameObject().getComponent<ParticleEmitter>()) {
        emitter->setEmit(true);
        co_await seconds(0.5);
        emitter->setEmit(false);
    }
    // The delay counts from here, so with an emitter the object lasts 0.5 s longer: 2.5 s for a
    // timeout of 2.
    engine().destroy(&gameObject(), explosionTimeout);
}

}  // namespace st
