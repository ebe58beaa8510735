#pragma once
// An axis-aligned box: a mesh's local bounds, a collider's world bounds.
#include "platform/engine/math.h"

namespace st {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half the size along each axis

    static Bounds fromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool contains(Vec3 p) const;
    // The point of the box nearest to p: p itself when it is inside.
    Vec3 closestPoint(Vec3 p) const;
    void encapsulate(Vec3 p);
};

}  // namespace st
