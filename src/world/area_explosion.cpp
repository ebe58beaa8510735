/*
 * Runs a blast in two passes over the colliders within the radius: damage messages scaled by
 * distance first, then a physics push for those with a rigid body.
 */
#include "world/area_explosion.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace st {

void explode(Engine& engine, Vec3 centre, const AreaExplosion& blast) {
    PhysicsWorld& physics = physicsOf(engine);
    const float r = blast.radius;
    for (Collider* c : physics.overlapSphere(centre, r)) {
        const Vec3 p = c->closestPointOnBounds(centre);
        // Measured to the nearest point of the collider's bounds. With radius 5 and distance 2, k
        // is 0.4, so a damage of 100 arrives as 60.
        const float k = clampf(distance(p, centre) / r, 0, 1);
        if (blast.sendDamage) c->gameObject().sendMessageUpwards("ApplyDamage", {(1 - k) * blast.damage});
    }
    // Asked again: the damage may have moved or removed things.
    for (Collider* c : physics.overlapSphere(centre, r))
        if (Rigidbody* body = c->gameObject().getComponent<Rigidbody>())
            body->addExplosionForce(blast.power, centre, r, blast.upwardsModifier);
}

}  // namespace st
