#include "platform/physics/collider.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_internals.h"

namespace st {

Collider::~Collider() = default;

void Collider::onEnable() { physicsOf(engine()).addCollider(*this); }

void Collider::onDisable() {
    if (world_) world_->removeCollider(*this);
}

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    if (world_) world_->colliderPlacementChanged(*this);
}

void Collider::setCenter(Vec3 c) {
    center_ = c;
    shapeChanged();
}

void Collider::setFriction(float f) {
    friction_ = f;
    shapeChanged();
}

void Collider::setBounciness(float b) {
    bounciness_ = b;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_) world_->colliderShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (slot_ && slot_->body) return slot_->body->rigidbody;
    return nullptr;
}

Vec3 Collider::shapePosition() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * scale(t.lossyScale(), center_);
}

Quat Collider::shapeRotation() const { return shapeRotationFrom(transform().rotation()); }

Bounds Collider::bounds() const {
    Vec3 s = transform().lossyScale();
    return shapeBounds(shapePosition(), shapeRotation(), {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

Bounds Collider::rotatedBox(Vec3 pos, Quat rot, Vec3 h) {
    // Extents of a turned box: each world axis sums the absolute projections.
    Vec3 ax = rot * Vec3{1, 0, 0}, ay = rot * Vec3{0, 1, 0}, az = rot * Vec3{0, 0, 1};
    Vec3 e{std::fabs(ax.x) * h.x + std::fabs(ay.x) * h.y + std::fabs(az.x) * h.z,
           std::fabs(ax.y) * h.x + std::fabs(ay.y) * h.y + std::fabs(az.y) * h.z,
           std::fabs(ax.z) * h.x + std::fabs(ay.z) * h.y + std::fabs(az.z) * h.z};
    return {pos, e};
}

}  // namespace st
