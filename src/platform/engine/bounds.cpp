/*
 * Answers questions about a box by turning its centre and half size into two corners and working
 * axis by axis. Points on a face count as inside.
 */
#include "platform/engine/bounds.h"

#include <algorithm>

namespace st {

bool Bounds::contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

Vec3 Bounds::closestPoint(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return {clampf(p.x, lo.x, hi.x), clampf(p.y, lo.y, hi.y), clampf(p.z, lo.z, hi.z)};
}

// Growing also moves the centre: a box from 0 to 2 on x that takes in 6 ends with centre 3 and
// extent 3.
void Bounds::encapsulate(Vec3 p) {
    Vec3 lo = min(), hi = max();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    *this = fromMinMax(lo, hi);
}

}  // namespace st
