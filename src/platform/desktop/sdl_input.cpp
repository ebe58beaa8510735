/*
 * Translates SDL events into calls on the engine's input. handle() passes on keys, text, pointer
 * and touches at once, while stick and key steering gathers in the shared steering state until
 * applyAxes() writes it out. Keys from the keyboard and from pads go through the same hold counts,
 * and releaseAll() clears everything that is still held.
 */
#include "platform/desktop/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/key_mapping.h"

namespace st {

SdlInput::~SdlInput() {
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

// Only the first holder presses the key and only the last one releases it. If the keyboard and a
// pad both hold it, the count is 2, and letting go of one leaves it pressed. A release without a
// counted press changes nothing.
void SdlInput::keyChanged(Key key, bool down, Input& input) {
    int& count = holders_[static_cast<int>(key)];
    if (down) {
        if (count++ == 0) input.press(key);
    } else if (count > 0 && --count == 0) {
        input.release(key);
    }
    steering_.setKey(key, count > 0);
}

void SdlInput::openPad(int deviceIndex) {
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) pads_.push_back(pad);
}

// SDL names a removed pad by its instance id, whereas an added one comes with a device index,
// hence the search.
void SdlInput::closePad(SDL_JoystickID id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](SDL_GameController* p) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id;
    });
    if (it == pads_.end()) return;
    SDL_GameControllerClose(*it);
    pads_.erase(it);
    // A pad that is gone sends no more axis events, so its last tilt would otherwise keep
    // steering.
    steering_.setStickX(0);
    steering_.setStickY(0);
}

bool SdlInput::handle(const SDL_Event& e, Input& input, float sx, float sy) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat sends several key-downs for one key-up, which would leave the hold count
            // above zero.
            if (e.key.repeat) return true;
            if (auto key = keyForKeycode(e.key.keysym.sym)) keyChanged(*key, e.type == SDL_KEYDOWN, input);
            return true;
        }
        case SDL_TEXTINPUT: input.typeText(e.text.text); return true;
        // Fingers come as fingers; the mouse events SDL makes of them are dropped.
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) input.pointerMove(e.motion.x * sx, e.motion.y * sy);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return true;
            float x = e.button.x * sx, y = e.button.y * sy;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                pointerHeld_ = true;
                input.pointerDown(x, y);
            } else {
                pointerHeld_ = false;
                input.pointerUp(x, y);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED: openPad(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: closePad(e.cdevice.which); return true;
        case SDL_CONTROLLERAXISMOTION: {
            float v = e.caxis.value / 32767.f;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) steering_.setStickX(v);
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) steering_.setStickY(v);
            // Steering receives every stick value, but only a tilt beyond 0.35 counts as using the
            // gamepad, so slight drift does not.
            if (std::fabs(v) > 0.35f) input.gamepadUsed();
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto button = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            if (auto key = keyForGamepadButton(button)) keyChanged(*key, e.type == SDL_CONTROLLERBUTTONDOWN, input);
            input.gamepadUsed();
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // Finger places are shares of the window; the game counts drawable pixels.
            int w = 0, h = 0;
            // With a window 800 wide and a scale of 2, a finger at 0.5 lands on pixel 800. If the
            // window is not found, the size stays 0 and so does the position.
            if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(window, &w, &h);
            const long id = static_cast<long>(e.tfinger.fingerId);
            const float x = e.tfinger.x * w * sx, y = e.tfinger.y * h * sy;
            if (e.type == SDL_FINGERDOWN) input.touchDown(id, x, y);
            if (e.type == SDL_FINGERMOTION) input.touchMove(id, x, y);
            if (e.type == SDL_FINGERUP) input.touchUp(id, x, y);
            return true;
        }
        default: return false;
    }
}

void SdlInput::applyAxes(Input& input) {
    // Compares with the value last written here, not with the input's current one, so an axis set
    // elsewhere is not overwritten while the devices rest.
    if (float h = steering_.horizontal(); h != horizontalWritten_) {
        input.setAxis(Axis::Horizontal, h);
        horizontalWritten_ = h;
    }
    if (float v = steering_.vertical(); v != verticalWritten_) {
        input.setAxis(Axis::Vertical, v);
        verticalWritten_ = v;
    }
}

void SdlInput::releaseAll(Input& input) {
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (holders_[k] > 0) input.release(static_cast<Key>(k));
    // With the counts at zero, a key-up that arrives later finds nothing to release and is ignored
    // by keyChanged().
    holders_.fill(0);
    steering_.releaseAll();
    if (pointerHeld_) {
        // No event supplies a place here, so the pointer is lifted where it was last known to be.
        const PointerState& p = input.pointer();
        input.pointerUp(p.x, p.y);
        pointerHeld_ = false;
    }
    for (const TouchState& t : input.touches())
        if (t.held) input.touchUp(t.id, t.x, t.y);
}

}  // namespace st
