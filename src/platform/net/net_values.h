#pragma once
// Between the engine's vectors and rotations and the values on the wire.
#include "platform/engine/math.h"
#include "roomservice/protocol/value.h"

namespace st {

inline NetVec3 toNet(Vec3 v) { return {v.x, v.y, v.z}; }
inline NetQuat toNet(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 fromNet(NetVec3 v) { return {v.x, v.y, v.z}; }
inline Quat fromNet(NetQuat q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace st
