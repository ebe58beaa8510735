/*
 * Works out one scaled radius for both the Bullet shape and the bounds, so the two agree.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_math.h"

namespace st {

void SphereCollider::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

float SphereCollider::scaledRadius(Vec3 s) const {
    // Radius 0.5 at scale (1, 2, 3) gives 1.5; the floor keeps a zero radius from making a ball of
    // no size.
    return std::max(std::fabs(radius_) * std::max({s.x, s.y, s.z}), 0.001f);
}

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(Vec3 scale, bool) const {
    return std::make_unique<btSphereShape>(scaledRadius(scale));
}

Bounds SphereCollider::shapeBounds(Vec3 pos, Quat, Vec3 scale) const {
    float r = scaledRadius(scale);
    return {pos, {r, r, r}};
}

}  // namespace st
