#pragma once
// A clip of the legacy animation component: a name, a length and optional
// keyframes of the object's local pose (a camera move, a panel sliding in).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace st {

enum class WrapMode { Once, Loop, ClampForever };

struct PoseKey {
    float time = 0;
    std::optional<Vec3> localPosition;
    std::optional<Quat> localRotation;
    std::optional<Vec3> localScale;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds
    WrapMode wrap = WrapMode::Once;
    std::vector<PoseKey> keys;  // sorted by time; may be empty

    // The pose at time t into the clip (already wrapped), blended between the
    // neighbouring keys. Returns an empty key when the clip has none.
    PoseKey sample(float t) const;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace st
