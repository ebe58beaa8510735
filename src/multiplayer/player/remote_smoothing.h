#pragma once
// How a remote copy closes in on the pose its owner last sent: each frame it
// covers a fraction f = min(1, rate x frame seconds) of what is left,
// positions in a straight line and rotations along the shorter arc.
#include <optional>

#include "platform/engine/math.h"

namespace st {

class Transform;

float smoothingFraction(float rate, float frameSeconds);

// Normalized linear interpolation, flipped onto the shorter arc.
Quat nlerpShorter(Quat from, Quat to, float t);

// Moves `t` a fraction `f` of the way to the world pose; no rotation target
// leaves its rotation alone.
void glideToward(Transform& t, Vec3 position, const Quat* rotation, float f);

// The owner's first pose is taken at once, not glided to: the copy stood
// where it was made, and the owner may have moved it far from there in the
// same frame (a free-for-all spawn point).
void takeFirstPose(Transform& t, Vec3 position, const std::optional<Quat>& rotation);

}  // namespace st
