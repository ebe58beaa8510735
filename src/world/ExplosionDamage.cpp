#include "world/ExplosionDamage.h"

#include "platform/engine/engine.h"
#include "platform/media/particle_emitter.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace st {

void ExplosionDamage::start() { startRoutine("explode", explode()); }

Routine ExplosionDamage::explode() {
    Vec3 center = transform().position();
    float r = explosionRadius;
    PhysicsWorld* physics = engine().findSystem<PhysicsWorld>();
    if (physics) {
        for (Collider* c : physics->overlapSphere(center, r)) {
            Vec3 p = c->closestPointOnBounds(center);
            float k = clampf(distance(p, center) / r, 0, 1);
            if (!isRemote)
                c->gameObject().sendMessageUpwards("ApplyDamage", {(1 - k) * explosionDamage}, Receiver::Optional);
        }
        for (Collider* c : physics->overlapSphere(center, r))
            if (auto* body = c->gameObject().getComponent<Rigidbody>())
                body->addExplosionForce(explosionPower, center, r, 3.0f);
    }
    if (auto* emitter = gameObject().getComponent<ParticleEmitter>()) {
        emitter->setEmit(true);
        co_await seconds(0.5);
        emitter->setEmit(false);
    }
    engine().destroy(&gameObject(), explosionTimeout);
}

}  // namespace st
