#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_math.h"

namespace st {

void CapsuleCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleCollider::setDirection(CapsuleAxis a) {
    direction_ = a;
    shapeChanged();
}

CapsuleCollider::Size CapsuleCollider::scaledSize(float radius, float height, CapsuleAxis axis, Vec3 s) {
    float along = axis == CapsuleAxis::X ? s.x : axis == CapsuleAxis::Y ? s.y : s.z;
    float across = axis == CapsuleAxis::X ? std::max(s.y, s.z) : axis == CapsuleAxis::Y ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(std::fabs(radius) * across, 0.001f);
    float h = std::max(std::fabs(height) * along, 2 * r);
    return {r, h};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::makeShape(Size size, CapsuleAxis axis) {
    float cylinder = size.height - 2 * size.radius;
    switch (axis) {
        case CapsuleAxis::X: return std::make_unique<btCapsuleShapeX>(size.radius, cylinder);
        case CapsuleAxis::Z: return std::make_unique<btCapsuleShapeZ>(size.radius, cylinder);
        default: return std::make_unique<btCapsuleShape>(size.radius, cylinder);
    }
}

Bounds CapsuleCollider::capsuleBounds(Vec3 pos, Quat rot, Size size, CapsuleAxis axis) {
    Vec3 local = axis == CapsuleAxis::X ? Vec3{1, 0, 0} : axis == CapsuleAxis::Y ? Vec3{0, 1, 0} : Vec3{0, 0, 1};
    Vec3 a = rot * local;
    float half = size.height * 0.5f - size.radius;
    float r = size.radius;
    return {pos, {std::fabs(a.x) * half + r, std::fabs(a.y) * half + r, std::fabs(a.z) * half + r}};
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(Vec3 scale, bool) const {
    return makeShape(scaledSize(radius_, height_, direction_, scale), direction_);
}

Bounds CapsuleCollider::shapeBounds(Vec3 pos, Quat rot, Vec3 scale) const {
    return capsuleBounds(pos, rot, scaledSize(radius_, height_, direction_, scale), direction_);
}

}  // namespace st
