/*
 * Turns queued device and script events into the state that components read during a frame. The
 * event calls only append to one queue; beginFrame() drains it in arrival order, so nothing but
 * the axes changes between two frames. Going down or up is recorded as an edge only when the held
 * state really flips, and those edges are cleared at the next beginFrame(). Touches keep their own
 * list, and one primary finger also drives the pointer.
 */
#include "platform/engine/input.h"

#include <algorithm>

namespace st {

void Input::press(Key key) { queued_.push_back({Event::KeyDown, key, 0, 0, {}}); }
void Input::release(Key key) { queued_.push_back({Event::KeyUp, key, 0, 0, {}}); }

// The key travels from tapped_ to releaseNextFrame_ and is let go by the beginFrame() after the
// one that pressed it. Tapped before frame 5, it is down and held in frame 5 and up in frame 6.
void Input::tap(Key key) {
    press(key);
    tapped_.push_back(key);
}

// Key::Escape only fills the key slot here; beginFrame() reads the key for KeyDown and KeyUp
// alone.
void Input::pointerMove(float x, float y) { queued_.push_back({Event::PointerMove, Key::Escape, x, y, {}}); }
void Input::pointerDown(float x, float y) { queued_.push_back({Event::PointerDown, Key::Escape, x, y, {}}); }
void Input::pointerUp(float x, float y) { queued_.push_back({Event::PointerUp, Key::Escape, x, y, {}}); }

void Input::typeText(const std::string& utf8) {
    queued_.push_back({Event::Text, Key::Escape, 0, 0, utf8});
}

// Bypasses the queue: the value counts at once and stays until it is set again.
void Input::setAxis(Axis axis, float value) { axes_[static_cast<int>(axis)] = value; }

void Input::touchDown(long id, float x, float y) { queued_.push_back({Event::TouchDown, Key::Escape, x, y, {}, id}); }
void Input::touchMove(long id, float x, float y) { queued_.push_back({Event::TouchMove, Key::Escape, x, y, {}, id}); }
void Input::touchUp(long id, float x, float y) { queued_.push_back({Event::TouchUp, Key::Escape, x, y, {}, id}); }
void Input::gamepadUsed() { queued_.push_back({Event::Gamepad, Key::Escape, 0, 0, {}}); }

void Input::applyTouch(const Event& e) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const TouchState& t) { return t.id == e.touch; });
    if (e.kind == Event::TouchDown) {
        if (it == touches_.end()) it = touches_.insert(touches_.end(), TouchState{e.touch});
        if (!it->held) it->wentDown = true;
        it->held = true;
        // -1 means that no finger drives the pointer, so touch ids must not be negative.
        if (primary_ < 0) primary_ = e.touch;
    } else if (it == touches_.end()) {
        return;  // a finger we never saw go down
    } else if (e.kind == Event::TouchUp) {
        if (it->held) it->wentUp = true;
        it->held = false;
    }
    // A lifted finger still gets its last position and stays listed for this frame, so that
    // readers can see wentUp.
    it->x = e.x;
    it->y = e.y;
    if (e.touch != primary_) return;
    pointer_.x = e.x;
    pointer_.y = e.y;
    if (e.kind == Event::TouchDown) {
        if (!pointer_.held) pointer_.wentDown = true;
        pointer_.held = true;
    } else if (e.kind == Event::TouchUp) {
        if (pointer_.held) pointer_.wentUp = true;
        pointer_.held = false;
        // Fingers still down do not take over the pointer; the next TouchDown does.
        primary_ = -1;
    }
}

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    pointer_.wentDown = false;
    pointer_.wentUp = false;
    text_.clear();
    // Fingers lifted last frame are gone; the others start the frame fresh.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const TouchState& t) { return !t.held; }),
                   touches_.end());
    for (TouchState& t : touches_) t.wentDown = t.wentUp = false;

    std::vector<Event> events;
    events.swap(queued_);
    // Taps of the previous frame are released now; the ones queued now wait a frame.
    std::vector<Key> releases;
    releases.swap(releaseNextFrame_);
    // Releases run before the new events, so a key tapped in two successive frames goes up and
    // down again in the second. A key already released by its own event is skipped and gets no
    // second up edge.
    for (Key k : releases) {
        if (held_[index(k)]) {
            held_[index(k)] = false;
            up_[index(k)] = true;
        }
    }
    for (auto& e : events) {
        switch (e.kind) {
            case Event::TouchDown:
            case Event::TouchMove:
            case Event::TouchUp:
                applyTouch(e);
                lastDevice_ = InputDevice::Pointer;
                break;
            case Event::Gamepad:
                lastDevice_ = InputDevice::Gamepad;
                break;
            case Event::KeyDown:
                lastDevice_ = InputDevice::Keyboard;
                // Repeated presses of a held key give no new edge. Press and release queued
                // together leave both edges set and the key not held.
                if (!held_[index(e.key)]) down_[index(e.key)] = true;
                held_[index(e.key)] = true;
                break;
            case Event::KeyUp:
                if (held_[index(e.key)]) up_[index(e.key)] = true;
                held_[index(e.key)] = false;
                break;
            case Event::PointerMove:
                pointer_.x = e.x;
                pointer_.y = e.y;
                break;
            case Event::PointerDown:
                lastDevice_ = InputDevice::Pointer;
                pointer_.x = e.x;
                pointer_.y = e.y;
                if (!pointer_.held) pointer_.wentDown = true;
                pointer_.held = true;
                break;
            case Event::PointerUp:
                pointer_.x = e.x;
                pointer_.y = e.y;
                if (pointer_.held) pointer_.wentUp = true;
                pointer_.held = false;
                break;
            case Event::Text:
                text_ += e.text;
                break;
        }
    }
    // Keys tapped for this frame go up in the next one.
    releaseNextFrame_.swap(tapped_);
    tapped_.clear();
    // Copies only the position, after all events, leaving held and both edges false.
    blockedPointer_ = PointerState{pointer_.x, pointer_.y};
}

}  // namespace st
