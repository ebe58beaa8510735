#include "platform/physics/box_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet_math.h"

namespace st {

namespace {
Vec3 halfExtents(Vec3 size, Vec3 scale) {
    // A flat box still needs some thickness for the contact solver.
    auto h = [](float v) { return std::max(std::fabs(v) * 0.5f, 0.001f); };
    return {h(size.x * scale.x), h(size.y * scale.y), h(size.z * scale.z)};
}
}  // namespace

void BoxCollider::setSize(Vec3 s) {
    size_ = s;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(Vec3 scale, bool) const {
    Vec3 h = halfExtents(size_, scale);
    auto box = std::make_unique<btBoxShape>(bt::vec(h));
    // The margin lies inside the box; keep it small against thin boxes.
    box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
    return box;
}

Bounds BoxCollider::shapeBounds(Vec3 pos, Quat rot, Vec3 scale) const {
    Vec3 s = st::scale(size_, scale);
    return rotatedBox(pos, rot, {std::fabs(s.x) * 0.5f, std::fabs(s.y) * 0.5f, std::fabs(s.z) * 0.5f});
}

}  // namespace st
