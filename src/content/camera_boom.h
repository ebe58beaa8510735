#pragma once
// The spider's camera: it sits at `offset` behind and above its parent (the
// spider), looking the parent's way tipped down by `pitch`, so the whole
// spider shows low in the picture with the street ahead above it. When
// scenery stands between the spider and that place it comes in along the
// line to the pivot to just in front of what is in the way, at once, and
// eases back out when the way is clear. Coming in along that line keeps the
// pivot where it was on screen: the spider only looks larger.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace st {

class CameraBoom : public Component {
public:
    Vec3 offset{0, 3.6f, -7.5f};  // in the parent's space
    float pitch = 15;             // degrees down from the parent's way
    float pivotHeight = 0.5f;     // it looks from this far above the parent's origin
    float margin = 0.4f;          // keeps this far in front of what is in the way
    float closest = 0.8f;         // never nearer the pivot than this
    float easeOut = 3;            // how quickly it goes back out, per second

    void lateUpdate() override;
    // The share of the full distance it stands at now (1: all the way out).
    float reach() const { return reach_; }

private:
    float reach_ = 1;
};

}  // namespace st
