#pragma once
// Turns SDL's keyboard, mouse, text and gamepad events into the engine's
// input events. The mouse stands in for a finger: the left button is the
// touch. Touch screens reach us as mouse events too (SDL makes them), so a
// tap works the same on both.
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <array>
#include <vector>

#include "platform/desktop/steering_axes.h"
#include "platform/engine/input.h"

namespace st {

class SdlInput {
public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Window coordinates times `pixelScale` give drawable pixels. Returns
    // whether the event was one of ours.
    bool handle(const SDL_Event& event, Input& input, float pixelScaleX, float pixelScaleY);
    // Writes the joystick axes where the keys and sticks moved them; once
    // per frame, after the events. Axes the devices left as they were keep
    // what else set them (an input script), until a device moves them.
    void applyAxes(Input& input);
    // The window lost focus: nothing may stay held down.
    void releaseAll(Input& input);

    int gamepadCount() const { return static_cast<int>(pads_.size()); }

private:
    void keyChanged(Key key, bool down, Input& input);
    void openPad(int deviceIndex);
    void closePad(SDL_JoystickID id);

    SteeringAxes steering_;
    float horizontalWritten_ = 0, verticalWritten_ = 0;
    // How many devices hold each key (the keyboard and a pad may both).
    std::array<int, static_cast<int>(Key::Count)> holders_{};
    std::vector<SDL_GameController*> pads_;
    bool pointerHeld_ = false;
};

}  // namespace st
