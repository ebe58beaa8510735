/*
 * Blends a remote copy's transform toward a target pose by a fraction that the caller works out
 * from its rate and the frame time.
 */
#include "multiplayer/player/remote_smoothing.h"

#include <algorithm>

#include "platform/engine/transform.h"

namespace st {

float smoothingFraction(float rate, float frameSeconds) { return std::min(1.0f, rate * frameSeconds); }

Quat nlerpShorter(Quat from, Quat to, float t) {
    // q and -q are the same rotation; a negative dot means the straight blend would take the
    // longer way.
    if (dot(from, to) < 0) to = {-to.x, -to.y, -to.z, -to.w};
    Quat mixed{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
               from.w + (to.w - from.w) * t};
    return mixed.normalized();
}

void glideToward(Transform& t, Vec3 position, const Quat* rotation, float f) {
    t.setPosition(lerp(t.position(), position, f));
    if (rotation) t.setRotation(nlerpShorter(t.rotation(), *rotation, f));
}

void takeFirstPose(Transform& t, Vec3 position, const std::optional<Quat>& rotation) {
    glideToward(t, position, rotation ? &*rotation : nullptr, 1);
}

}  // namespace st
