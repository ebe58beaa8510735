/*
 * Finds the pose of a clip at a given time, holding the first or last key outside their range.
 */
#include "platform/media/animation_clip.h"

namespace st {

PoseKey AnimationClip::sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().time) return keys.front();
    if (t >= keys.back().time) return keys.back();
    // The checks above guarantee a later key, so the search stays in range.
    std::size_t i = 1;
    while (keys[i].time < t) ++i;
    const PoseKey& a = keys[i - 1];
    const PoseKey& b = keys[i];
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1;
    PoseKey out;
    out.time = t;
    // A part missing from either neighbour stays unset.
    if (a.localPosition && b.localPosition) out.localPosition = lerp(*a.localPosition, *b.localPosition, f);
    if (a.localRotation && b.localRotation) out.localRotation = slerp(*a.localRotation, *b.localRotation, f);
    if (a.localScale && b.localScale) out.localScale = lerp(*a.localScale, *b.localScale, f);
    return out;
}

}  // namespace st
