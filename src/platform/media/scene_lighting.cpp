/*
 * Derives the fog distances from the far clip, keeping end above start even when it is zero or
 * negative.
 */
#include "platform/media/scene_lighting.h"

namespace st {

FogRange fogRangeFor(float farClip) {
    if (farClip <= 0) return {0, 1e-3f};
    return {farClip * 0.5f, farClip};
}

}  // namespace st
