#pragma once
// Keys, pointer (mouse or touch) and gamepad axes as the game reads them in a
// frame. Devices and test scripts queue events; the engine applies them at
// the start of each frame, so "went down this frame" holds for one frame.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace st {

enum class Key {
    Escape,  // also the device's back key
    Space,
    Tab,
    P,
    G,
    Enter,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    F11,
    F12,
    Count
};

enum class Axis { Horizontal, Vertical, Count };

struct PointerState {
    float x = 0, y = 0;  // screen pixels, from the top-left
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
};

// One finger on a touch screen.
struct TouchState {
    long id = 0;
    float x = 0, y = 0;
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
};

// What the player last touched the game with.
enum class InputDevice { None, Pointer, Keyboard, Gamepad };

class Input {
public:
    // Event side (devices, scripts, tests).
    void press(Key key);
    void release(Key key);
    void pressBackKey() { press(Key::Escape); }
    void tap(Key key);  // down this frame, up the next
    void pointerMove(float x, float y);
    void pointerDown(float x, float y);
    void pointerUp(float x, float y);
    void typeText(const std::string& utf8);
    void setAxis(Axis axis, float value);
    // Fingers: the first one down also moves the pointer, so code that reads
    // only the pointer still follows one finger.
    void touchDown(long id, float x, float y);
    void touchMove(long id, float x, float y);
    void touchUp(long id, float x, float y);
    // A gamepad stick or button was used (its effect arrives as keys and axes).
    void gamepadUsed();

    // Frame side (components). While input is blocked these read as if
    // nothing were touched: no key down or held, the pointer up where it is,
    // axes at rest, nothing typed.
    bool keyDown(Key key) const { return !blocked_ && down_[index(key)]; }
    bool key(Key key) const { return !blocked_ && held_[index(key)]; }
    bool keyUp(Key key) const { return !blocked_ && up_[index(key)]; }
    const PointerState& pointer() const { return blocked_ ? blockedPointer_ : pointer_; }
    const std::string& textTyped() const { return blocked_ ? noText_ : text_; }
    // The fingers down this frame, and those that went up in it.
    const std::vector<TouchState>& touches() const { return blocked_ ? noTouches_ : touches_; }
    // The finger that moves the pointer, if one does.
    long primaryTouch() const { return primary_; }
    InputDevice lastDevice() const { return lastDevice_; }
    float axis(Axis a) const { return blocked_ ? 0.0f : axes_[static_cast<int>(a)]; }

    // Something in front of the whole game (a full-screen advertisement)
    // takes the input: the game reads none until it is unblocked, while
    // events keep arriving, so what is held afterwards is what really is.
    // The blocker itself reads through unblockedKeyDown / unblockedPointer.
    void setBlocked(bool on) { blocked_ = on; }
    bool blocked() const { return blocked_; }
    bool unblockedKeyDown(Key key) const { return down_[index(key)]; }
    const PointerState& unblockedPointer() const { return pointer_; }

    // Called by the engine at the start of a frame.
    void beginFrame();

private:
    static int index(Key k) { return static_cast<int>(k); }
    struct Event {
        enum Kind { KeyDown, KeyUp, PointerMove, PointerDown, PointerUp, Text, TouchDown, TouchMove, TouchUp, Gamepad } kind;
        Key key = Key::Escape;
        float x = 0, y = 0;
        std::string text;
        long touch = 0;
    };
    void applyTouch(const Event& e);
    std::vector<Event> queued_;
    std::vector<Key> tapped_;
    std::vector<Key> releaseNextFrame_;
    std::array<bool, static_cast<int>(Key::Count)> held_{}, down_{}, up_{};
    std::array<float, static_cast<int>(Axis::Count)> axes_{};
    PointerState pointer_;
    std::vector<TouchState> touches_;
    const std::vector<TouchState> noTouches_;
    long primary_ = -1;
    InputDevice lastDevice_ = InputDevice::None;
    std::string text_;
    bool blocked_ = false;
    PointerState blockedPointer_;
    const std::string noText_;
};

}  // namespace st
