#pragma once
// Turns its object about the vertical axis at a steady rate (game time), so
// what stands on it shows every side.
#include "platform/engine/component.h"

namespace st {

class Turntable : public Component {
public:
    float degreesPerSecond = 30;

    void update() override;
};

}  // namespace st
