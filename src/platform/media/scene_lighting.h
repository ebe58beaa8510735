#pragma once
// The light every scene is drawn with, on the GPU and in software: one
// directional sun plus an even ambient term, and distance fog in the camera's
// background colour that thickens from half the far clipping distance and
// hides everything at it, so objects fade out instead of popping at the clip.
#include "platform/engine/math.h"
#include "platform/media/color.h"

namespace st {

struct SceneLighting {
    Vec3 towardLight = Vec3{0.35f, 0.85f, -0.4f}.normalized();
    Color lightColor{1.0f, 0.96f, 0.9f, 1};
    Color ambient{0.38f, 0.42f, 0.48f, 1};
};

struct FogRange {
    float start = 0;
    float end = 0;
};

FogRange fogRangeFor(float farClip);

}  // namespace st
