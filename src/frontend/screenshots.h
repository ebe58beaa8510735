#pragma once
// A developer's key: G saves the frame as "screen1.png", "screen2.png" … in
// the screenshot folder, counting again from 1 in every scene.
#include "platform/engine/component.h"

namespace st {

class screenshots : public Component {
public:
    int counter = 0;  // number of the last screenshot taken in this scene

    void update() override;
};

}  // namespace st
