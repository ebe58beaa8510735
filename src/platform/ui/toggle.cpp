/*
 * Flips the switch when a press is released inside it, and draws the check over the box only while
 * on.
 */
#include "platform/ui/toggle.h"

#include <algorithm>

namespace st {

// Stores the state before notifying, so a listener that sets the same value again ends at the
// check.
void Toggle::setIsOn(bool on) {
    if (on == on_) return;
    on_ = on;
    onValueChanged.invoke(on_);
}

void Toggle::draw(WidgetPainter& p, const Rect& r) const {
    float side = std::min(r.width, r.height);
    Rect box{r.x, r.y + (r.height - side) / 2, side, side};
    p.sprite(box, boxSprite, boxColor);
    if (on_)
        p.sprite({box.x + side * 0.2f, box.y + side * 0.2f, side * 0.6f, side * 0.6f}, checkSprite,
                 checkColor);
}

void Toggle::pointerUp(Vec2, bool inside) {
    if (inside && interactable) setIsOn(!on_);
}

}  // namespace st
