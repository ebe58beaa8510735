/*
 * Draws a background and, over it, a fill whose width follows the value, clamped on setting to
 * stay inside the bar.
 */
#include "platform/ui/progress_bar.h"

#include "platform/engine/math.h"

namespace st {

void ProgressBar::setValue(float v) {
    value_ = clamp01(v);
}

void ProgressBar::draw(WidgetPainter& p, const Rect& r) const {
    p.sprite(r, backgroundSprite, backgroundColor);
    p.sprite({r.x, r.y, r.width * value_, r.height}, fillSprite, fillColor);
}

}  // namespace st
