/*
 * Keeps a body's settings in plain fields and passes them, velocities and forces on to Bullet.
 * Settings may change outside the world: the field is stored first, and the world is told only if
 * there is one. Velocities live in Bullet alone, so without a slot the getters return zero and the
 * setters and forces do nothing. Explosions are worked out as a single force and go through
 * addForce.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_internals.h"

namespace st {

Rigidbody::~Rigidbody() = default;

void Rigidbody::onEnable() { physicsOf(engine()).addBody(*this); }

void Rigidbody::onDisable() {
    if (world_) world_->removeBody(*this);
}

void Rigidbody::changed() {
    if (world_) world_->bodySettingsChanged(*this);
}

void Rigidbody::setMass(float m) {
    mass_ = m;
    changed();
}

void Rigidbody::setKinematic(bool on) {
    // Only a real switch reaches the world; repeating the current mode does nothing.
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (world_) world_->bodyModeChanged(*this);
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    changed();
}

void Rigidbody::setFreezeRotation(bool on) {
    freezeRotation_ = on;
    changed();
}

void Rigidbody::setDrag(float d) {
    drag_ = d;
    changed();
}

void Rigidbody::setAngularDrag(float d) {
    angularDrag_ = d;
    changed();
}

Vec3 Rigidbody::velocity() const { return slot_ ? bt::vec(slot_->body->getLinearVelocity()) : Vec3{}; }

void Rigidbody::setVelocity(Vec3 v) {
    if (!slot_ || kinematic_) return;
    slot_->body->setLinearVelocity(bt::vec(v));
    // Bullet does not move a sleeping body, so the new velocity would have no effect until
    // something else woke it.
    slot_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return slot_ ? bt::vec(slot_->body->getAngularVelocity()) : Vec3{}; }

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (!slot_ || kinematic_) return;
    slot_->body->setAngularVelocity(bt::vec(w));
    slot_->body->activate(true);
}

bool Rigidbody::isSleeping() const { return slot_ && !kinematic_ && !slot_->body->isActive(); }

void Rigidbody::wakeUp() {
    if (slot_) slot_->body->activate(true);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    if (!slot_ || kinematic_) return;
    btRigidBody& b = *slot_->body;
    btVector3 f = bt::vec(force);
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(f); break;
        // Bullet wants a force, so the acceleration is multiplied by the mass: at mass 2 the
        // inverse is 0.5, and 3 becomes a force of 6.
        case ForceMode::Acceleration: b.applyCentralForce(f * (1.0f / b.getInvMass())); break;
        case ForceMode::Impulse: b.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + f); break;
    }
    b.activate(true);
}

Vec3 Rigidbody::explosionForce(float power, Vec3 centre, float radius, float upwardsModifier, Vec3 bodyPosition) {
    float d = distance(bodyPosition, centre);
    if (radius > 0 && d > radius) return {};
    // With power 100 and radius 10, a body 4 away gets a falloff of 0.6 and a push of 60.
    float falloff = radius > 0 ? 1 - d / radius : 1;
    // Only the direction uses the lowered point; the strength still counts from the true centre.
    Vec3 from = centre - Vec3::up() * upwardsModifier;
    Vec3 dir = (bodyPosition - from).normalized();
    // A body exactly on that point has no direction to be thrown in, so it goes straight up.
    if (dir.lengthSquared() == 0) dir = Vec3::up();
    return dir * (power * falloff);
}

void Rigidbody::addExplosionForce(float power, Vec3 centre, float radius, float upwardsModifier, ForceMode mode) {
    if (!slot_ || kinematic_) return;
    Vec3 f = explosionForce(power, centre, radius, upwardsModifier, transform().position());
    // addForce wakes the body, so one out of reach is skipped and can stay asleep.
    if (f.lengthSquared() > 0) addForce(f, mode);
}

}  // namespace st
