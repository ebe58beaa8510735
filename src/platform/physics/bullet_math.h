#pragma once
// Conversions between the engine's vectors and Bullet's. Internal to the
// physics layer: game code never sees Bullet types.
#include <btBulletCollisionCommon.h>

#include "platform/engine/math.h"

namespace st::bt {

inline btVector3 vec(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion quat(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Where a collider (or a body) sits in the world, without scale.
struct Pose {
    Vec3 position;
    Quat rotation;
    bool operator==(const Pose&) const = default;
    btTransform transform() const { return btTransform(quat(rotation), vec(position)); }
};

inline Pose pose(const btTransform& t) { return {vec(t.getOrigin()), quat(t.getRotation())}; }

}  // namespace st::bt
