#pragma once
// How a remote copy closes in on the pose its owner last sent: each frame it
// covers a fraction f = min(1, rate x frame seconds) of what is left,
// positions in a straight line and rotations along the shorter arc.
#include "platform/engine/math.h"

namespace st {

class Transform;

float smoothingFraction(float rate, float frameSeconds);

// Normalized linear interpolation, flipped onto the shorter arc.
Quat nlerpShorter(Quat from, Quat to, float t);

// Moves `t` a fraction `f` of the way to the world pose; no rotation target
// leaves its rotation alone.
void glideToward(Transform& t, Vec3 position, const Quat* rotation, float f);

}  // namespace st
