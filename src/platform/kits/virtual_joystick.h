#pragma once
// An on-screen stick that drives a character controller: the forward
// (vertical) axis moves it along its facing at `speed` units per second times
// the deflection, the turning (horizontal) axis turns it at `speed` degrees
// per second times the deflection. The deflection comes from a drag on the
// pad (the mouse, or whichever finger came down on it, so other fingers stay
// free for the buttons), the arrow keys or WASD, a gamepad stick, or a script.
// Move-start and move-end are told when the stick leaves and comes back to
// rest.
#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class CharacterController;

class JoystickAxis {
public:
    float speed = 0;
    // -1..1: back/left to forward/right; 0 at rest.
    float deflection() const { return deflection_; }

private:
    friend class VirtualJoystick;
    float deflection_ = 0;
};

// A rectangle on the screen, in pixels from the top-left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(float px, float py) const { return px >= x && px <= x + width && py >= y && py <= y + height; }
};

class VirtualJoystick : public Component {
public:
    VirtualJoystick();

    JoystickAxis& forward() { return forward_; }
    const JoystickAxis& forward() const { return forward_; }
    JoystickAxis& turning() { return turning_; }
    const JoystickAxis& turning() const { return turning_; }

    Ref<CharacterController> controller;  // what it moves; nothing when empty
    std::function<void()> onMoveStart;
    std::function<void()> onMoveEnd;

    // The pad; when empty, a square in the lower left of the screen.
    ScreenRect pad;
    float deadZone = 0.1f;
    bool readPointer = true;
    bool readKeyboard = true;
    bool readGamepad = true;

    // Holds the stick where a script puts it until cleared.
    void setScriptedDeflection(float forward, float turn);
    void clearScriptedDeflection();

    bool moving() const { return moving_; }
    bool dragging() const { return dragging_; }
    ScreenRect padRect() const;

    void update() override;
    void onDisable() override;

private:
    void readInput();
    // Where the finger or mouse that drags the stick is, if it still holds it.
    bool dragPoint(float& x, float& y) const;
    void setDeflection(float forward, float turn);
    void drive();

    JoystickAxis forward_;
    JoystickAxis turning_;
    bool scripted_ = false;
    float scriptedForward_ = 0, scriptedTurn_ = 0;
    bool dragging_ = false;
    long dragTouch_ = -1;  // the finger that drags it; -1: the pointer
    bool moving_ = false;
};

}  // namespace st
