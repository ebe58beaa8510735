#pragma once
// The joystick axes the game reads, from the arrow/WASD keys and a gamepad's
// left stick. On each axis a held key wins over the stick; opposite keys
// cancel. The stick has a dead zone and reaches full deflection at its edge.
#include "platform/engine/input.h"

namespace st {

class SteeringAxes {
public:
    static constexpr float kDeadZone = 0.2f;

    // Keys other than arrows and WASD are ignored.
    void setKey(Key key, bool held);
    // Raw stick position, -1..1, y pointing down as pads report it.
    void setStickX(float x) { stickX_ = x; }
    void setStickY(float y) { stickY_ = y; }
    void releaseAll();

    float horizontal() const;  // -1 left .. 1 right
    float vertical() const;    // -1 back .. 1 forward

private:
    static float shaped(float raw);
    bool up_ = false, down_ = false, left_ = false, right_ = false;
    bool upArrow_ = false, downArrow_ = false, leftArrow_ = false, rightArrow_ = false;
    float stickX_ = 0, stickY_ = 0;
};

}  // namespace st
