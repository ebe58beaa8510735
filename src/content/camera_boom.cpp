/*
 * The camera place is worked out afresh from the parent in each late update; only the share of the
 * distance carries over, which lets it ease outwards.
 */
#include "content/camera_boom.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"

namespace st {

void CameraBoom::lateUpdate() {
    Transform* target = transform().parent();
    if (!target) return;
    const Vec3 pivot = target->position() + Vec3{0, pivotHeight, 0};
    const Vec3 wanted = target->position() + target->rotation() * scale(offset, target->lossyScale());
    const Vec3 line = wanted - pivot;
    const float length = line.length();
    // Both the ray and the divisions by length need a real distance.
    if (length < 1e-4f) return;
    // Only scenery stops it: loose crates and passing cars would make it jump.
    RaycastFilter filter;
    filter.movingBodies = false;
    filter.ignore = &target->gameObject();
    float allowed = 1;
    // The ray runs margin past the wanted place. With length 8, a hit at 6 allows (6 - 0.4) / 8 =
    // 0.7.
    if (auto hit = physicsOf(engine()).raycast(pivot, line, length + margin, filter))
        allowed = std::clamp((hit->distance - margin) / length, std::min(1.0f, closest / length), 1.0f);
    const float dt = engine().time().unscaledDeltaTime;
    reach_ = allowed < reach_ ? allowed : std::min(allowed, reach_ + easeOut * dt);
    transform().setPosition(pivot + line * reach_);
    transform().setRotation(target->rotation() * Quat::euler(pitch, 0, 0));
}

}  // namespace st
