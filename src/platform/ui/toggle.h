/*
 * Declares a switch whose state changes through a notifying setter, which taps also use, or a
 * silent one.
 */
#pragma once
// An on/off switch: a tap flips it; every change raises onValueChanged.
#include <string>

#include "platform/media/color.h"
#include "platform/ui/ui_event.h"
#include "platform/ui/widget.h"

namespace st {

class Toggle : public Widget {
public:
    UiEvent<bool> onValueChanged;

    bool isOn() const { return on_; }
    void setIsOn(bool on);
    // Raises no event, so a listener can correct the state without being called again.
    void setIsOnWithoutNotify(bool on) { on_ = on; }

    Color boxColor{0.1f, 0.1f, 0.1f, 0.8f};
    Color checkColor{0.3f, 1, 0.3f, 1};
    std::string boxSprite, checkSprite;

    const char* kind() const override { return "toggle"; }
    std::string text() const override { return on_ ? "on" : "off"; }
    void draw(WidgetPainter& p, const Rect& r) const override;
    bool interactive() const override { return true; }
    void pointerUp(Vec2 p, bool inside) override;

private:
    // Written only by the two setters; text() reports it as "on" or "off".
    bool on_ = false;
};

}  // namespace st
