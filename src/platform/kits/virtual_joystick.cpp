/*
 * Reads one stick position per frame and drives a character controller with it. readInput takes
 * the first source that applies, in the order script, drag, keyboard, gamepad, and otherwise sets
 * the stick to rest. Every source goes through setDeflection, which stores both axes and reports
 * changes between rest and movement. drive then turns and moves the controller from those stored
 * values, so it must run after readInput.
 */
#include "platform/kits/virtual_joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/character_controller.h"

namespace st {

namespace {
// Values past the dead zone aren't rescaled: with 0.1, a push of 0.09 gives 0 and one of 0.1 stays
// 0.1.
float cleaned(float v, float deadZone) {
    v = clampf(v, -1, 1);
    return std::fabs(v) < deadZone ? 0.0f : v;
}
}  // namespace

VirtualJoystick::VirtualJoystick() {
    forward_.speed = 8.5f;
    turning_.speed = 90;
}

// Only stores the values; the stick itself moves at the next update.
void VirtualJoystick::setScriptedDeflection(float forward, float turn) {
    scripted_ = true;
    scriptedForward_ = clampf(forward, -1, 1);
    scriptedTurn_ = clampf(turn, -1, 1);
}

void VirtualJoystick::clearScriptedDeflection() {
    scripted_ = false;
    scriptedForward_ = scriptedTurn_ = 0;
}

ScreenRect VirtualJoystick::padRect() const {
    if (!pad.empty()) return pad;
    const EngineSettings& s = engine().settings();
    // Sized by the shorter side of the screen: 1920 by 1080 gives a side of 378 and a margin of
    // 18.9, with the top at 683.1.
    float side = 0.35f * static_cast<float>(std::min(s.screenWidth, s.screenHeight));
    float margin = 0.05f * side;
    return {margin, static_cast<float>(s.screenHeight) - side - margin, side, side};
}

void VirtualJoystick::update() {
    readInput();
    drive();
}

void VirtualJoystick::readInput() {
    if (scripted_) {
        setDeflection(scriptedForward_, scriptedTurn_);
        return;
    }
    const Input& in = engine().input();
    float px = 0, py = 0;
    if (readPointer) {
        ScreenRect r = padRect();
        if (!dragging_) {
            const PointerState& p = in.pointer();
            if (p.wentDown && r.contains(p.x, p.y)) {
                dragging_ = true;
                dragTouch_ = -1;
            }
            // The primary touch is left to the pointer test above. Once one finger has the stick,
            // later ones are ignored.
            for (const TouchState& t : in.touches())
                if (!dragging_ && t.wentDown && t.id != in.primaryTouch() && r.contains(t.x, t.y)) {
                    dragging_ = true;
                    dragTouch_ = t.id;
                }
        }
        // When the drag is released, the same frame goes on to the keyboard and gamepad.
        if (dragging_ && !dragPoint(px, py)) dragging_ = false;
        if (dragging_) {
            float radius = 0.5f * std::min(r.width, r.height);
            float dx = (px - (r.x + r.width / 2)) / radius;
            float dy = ((r.y + r.height / 2) - py) / radius;  // screen y runs down
            float len = std::sqrt(dx * dx + dy * dy);
            // The pad is tested only when a drag begins, so the finger may wander outside it. The
            // push is then cut to the rim with its direction kept: 3 and 4 become 0.6 and 0.8.
            if (len > 1) {
                dx /= len;
                dy /= len;
            }
            setDeflection(cleaned(dy, deadZone), cleaned(dx, deadZone));
            return;
        }
    }
    if (readKeyboard) {
        float f = (in.key(Key::Up) || in.key(Key::W) ? 1.0f : 0.0f) - (in.key(Key::Down) || in.key(Key::S) ? 1.0f : 0.0f);
        float t = (in.key(Key::Right) || in.key(Key::D) ? 1.0f : 0.0f) - (in.key(Key::Left) || in.key(Key::A) ? 1.0f : 0.0f);
        // Opposite keys cancel out, and the gamepad is then read as if none were pressed.
        if (f != 0 || t != 0) {
            setDeflection(f, t);
            return;
        }
    }
    if (readGamepad) {
        setDeflection(cleaned(in.axis(Axis::Vertical), deadZone), cleaned(in.axis(Axis::Horizontal), deadZone));
        return;
    }
    setDeflection(0, 0);
}

bool VirtualJoystick::dragPoint(float& x, float& y) const {
    const Input& in = engine().input();
    if (dragTouch_ < 0) {
        const PointerState& p = in.pointer();
        x = p.x;
        y = p.y;
        return p.held;
    }
    // A finger that is no longer in the list counts as released.
    for (const TouchState& t : in.touches())
        if (t.id == dragTouch_) {
            x = t.x;
            y = t.y;
            return t.held;
        }
    return false;
}

void VirtualJoystick::setDeflection(float forward, float turn) {
    forward_.deflection_ = forward;
    turning_.deflection_ = turn;
    bool now = forward != 0 || turn != 0;
    // The callbacks run only on a change. Deflections and moving_ are set beforehand, so a
    // callback sees the new state.
    if (now == moving_) return;
    moving_ = now;
    if (now && onMoveStart) onMoveStart();
    if (!now && onMoveEnd) onMoveEnd();
}

void VirtualJoystick::drive() {
    CharacterController* cc = controller.get();
    if (!cc || !cc->isActiveAndEnabled()) return;
    float dt = engine().time().deltaTime;
    if (dt <= 0) return;
    // Turning comes first, so the move below follows the new facing.
    if (turning_.deflection_ != 0) cc->transform().rotate({0, turning_.deflection_ * turning_.speed * dt, 0});
    if (forward_.deflection_ != 0) {
        Vec3 f = cc->transform().forward();
        Vec3 flat = Vec3{f.x, 0, f.z}.normalized();
        cc->move(flat * (forward_.deflection_ * forward_.speed * dt));
    }
}

void VirtualJoystick::onDisable() {
    // A hidden stick lets go.
    dragging_ = false;
    // Tells onMoveEnd if the stick was moving. A scripted position is kept and applies again at
    // the next update.
    setDeflection(0, 0);
}

}  // namespace st
