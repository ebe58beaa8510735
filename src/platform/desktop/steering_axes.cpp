/*
 * Remembers which keys are held and the last raw stick position, and works out an axis afresh
 * whenever it is asked for. Arrows and letters have separate flags, so letting go of one does not
 * cancel the other while it is still held.
 */
#include "platform/desktop/steering_axes.h"

#include <cmath>

namespace st {

void SteeringAxes::setKey(Key key, bool held) {
    switch (key) {
        case Key::W: up_ = held; break;
        case Key::S: down_ = held; break;
        case Key::A: left_ = held; break;
        case Key::D: right_ = held; break;
        case Key::Up: upArrow_ = held; break;
        case Key::Down: downArrow_ = held; break;
        case Key::Left: leftArrow_ = held; break;
        case Key::Right: rightArrow_ = held; break;
        default: break;
    }
}

// Assigning a fresh object clears the stick as well as the keys.
void SteeringAxes::releaseAll() { *this = SteeringAxes{}; }

float SteeringAxes::shaped(float raw) {
    float a = std::fabs(raw);
    if (a <= kDeadZone) return 0;
    float v = (a - kDeadZone) / (1 - kDeadZone);
    if (v > 1) v = 1;
    return raw < 0 ? -v : v;
}

// `any` is true even when both directions are held, so their 0 still overrides the stick.
static float fromKeys(bool negative, bool positive, bool& any) {
    any = negative || positive;
    return (positive ? 1.f : 0.f) - (negative ? 1.f : 0.f);
}

float SteeringAxes::horizontal() const {
    bool any = false;
    float keys = fromKeys(left_ || leftArrow_, right_ || rightArrow_, any);
    return any ? keys : shaped(stickX_);
}

float SteeringAxes::vertical() const {
    bool any = false;
    float keys = fromKeys(down_ || downArrow_, up_ || upArrow_, any);
    return any ? keys : -shaped(stickY_);
}

}  // namespace st
