/*
 * Draws the stick from its pad and its current deflection, and switches the on-screen controls'
 * widgets off or on when the last used input device changes between gamepad and pointer.
 */
#include "content/touch_controls.h"

#include "platform/engine/engine.h"
#include "platform/kits/virtual_joystick.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

namespace st {

void JoystickLook::draw(WidgetPainter& p, const Rect&) const {
    const VirtualJoystick* s = stick.get();
    if (!s) return;
    const ScreenRect pad = s->padRect();
    const float side = std::min(pad.width, pad.height);
    const float cx = pad.x + pad.width / 2, cy = pad.y + pad.height / 2;
    p.sprite({cx - side / 2, cy - side / 2, side, side}, "Joystick Base", Color{1, 1, 1, 0.9f});
    const float knob = side * 0.42f, reach = side * 0.3f;
    // Screen y grows downwards, so pushing forward subtracts. On a 200 by 100 pad the side is 100
    // and the reach 30: a forward deflection of 1 draws the knob 30 above the centre.
    const float kx = cx + s->turning().deflection() * reach, ky = cy - s->forward().deflection() * reach;
    p.sprite({kx - knob / 2, ky - knob / 2, knob, knob}, "Joystick Knob", Color::white());
}

void TouchControls::update() {
    const InputDevice last = engine().input().lastDevice();
    if (last == InputDevice::Gamepad && !hidden_) show(false);
    // The hidden_ tests make each change run once, not every frame.
    if (last == InputDevice::Pointer && hidden_) show(true);
}

// Walks each control's whole subtree with an explicit stack and switches components rather than
// objects. Empty handles are skipped.
void TouchControls::show(bool on) {
    hidden_ = !on;
    for (auto& c : controls) {
        if (!c) continue;
        std::vector<GameObject*> pending{c.get()};
        while (!pending.empty()) {
            GameObject* o = pending.back();
            pending.pop_back();
            for (Sprite* s : o->getComponents<Sprite>()) s->setEnabled(on);
            for (Label* l : o->getComponents<Label>()) l->setEnabled(on);
            for (JoystickLook* j : o->getComponents<JoystickLook>()) j->setEnabled(on);
            for (Transform* t : o->transform().children()) pending.push_back(&t->gameObject());
        }
    }
}

}  // namespace st
