#pragma once
// Keeps the spider's camera out of walls and buildings: it sits at `offset`
// behind and above its parent (the spider), looking the parent's way, and
// when scenery stands between the spider and that place it comes in along
// the line to the spider to just in front of it, at once; when the way is
// clear again it eases back out.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace st {

class CameraBoom : public Component {
public:
    Vec3 offset{0, 3, -6};     // in the parent's space
    float pivotHeight = 0.5f;  // it looks from this far above the parent's origin
    float margin = 0.4f;       // keeps this far in front of what is in the way
    float closest = 0.8f;      // never nearer the pivot than this
    float easeOut = 3;         // how quickly it goes back out, per second

    void lateUpdate() override;
    // The share of the full distance it stands at now (1: all the way out).
    float reach() const { return reach_; }

private:
    float reach_ = 1;
};

}  // namespace st
