#pragma once
// The on-screen controls' look and manners: the stick drawn where its pad
// is, its knob following the deflection; and the controls hidden while the
// player plays with a gamepad, shown again at the first touch or click.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/widget.h"

namespace st {

class VirtualJoystick;

class JoystickLook : public Widget {
public:
    JoystickLook() { raycastTarget = false; }
    Ref<VirtualJoystick> stick;
    const char* kind() const override { return "joystick"; }
    void draw(WidgetPainter& p, const Rect& r) const override;
};

// On the interface's root: hides the looks of `controls` (their sprites,
// labels and the stick) while a gamepad is in use; the controls stay where
// they are, so what shows and hides them for the game is left alone.
class TouchControls : public Component {
public:
    std::vector<Ref<GameObject>> controls;
    void update() override;

private:
    void show(bool on);
    bool hidden_ = false;
};

}  // namespace st
