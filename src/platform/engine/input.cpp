#include "platform/engine/input.h"

namespace st {

void Input::press(Key key) { queued_.push_back({Event::KeyDown, key, 0, 0, {}}); }
void Input::release(Key key) { queued_.push_back({Event::KeyUp, key, 0, 0, {}}); }

void Input::tap(Key key) {
    press(key);
    tapped_.push_back(key);
}

void Input::pointerMove(float x, float y) { queued_.push_back({Event::PointerMove, Key::Escape, x, y, {}}); }
void Input::pointerDown(float x, float y) { queued_.push_back({Event::PointerDown, Key::Escape, x, y, {}}); }
void Input::pointerUp(float x, float y) { queued_.push_back({Event::PointerUp, Key::Escape, x, y, {}}); }

void Input::typeText(const std::string& utf8) {
    queued_.push_back({Event::Text, Key::Escape, 0, 0, utf8});
}

void Input::setAxis(Axis axis, float value) { axes_[static_cast<int>(axis)] = value; }

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    pointer_.wentDown = false;
    pointer_.wentUp = false;
    text_.clear();

    std::vector<Event> events;
    events.swap(queued_);
    // Taps of the previous frame are released now; the ones queued now wait a frame.
    std::vector<Key> releases;
    releases.swap(releaseNextFrame_);
    for (Key k : releases) {
        if (held_[index(k)]) {
            held_[index(k)] = false;
            up_[index(k)] = true;
        }
    }
    for (auto& e : events) {
        switch (e.kind) {
            case Event::KeyDown:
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
    blockedPointer_ = PointerState{pointer_.x, pointer_.y};
}

}  // namespace st
