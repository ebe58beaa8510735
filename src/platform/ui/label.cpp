/*
 * Draws the text, over its shadow if that is visible; the offset is scaled because the rectangle
 * is already in pixels.
 */
#include "platform/ui/label.h"

namespace st {

void Label::draw(WidgetPainter& p, const Rect& r) const {
    if (shadowColor.a > 0) {
        const Rect behind{r.x + shadowOffset.x * p.scale(), r.y + shadowOffset.y * p.scale(), r.width, r.height};
        p.text(behind, text_, font, bold, fontSize, shadowColor, alignment, wordWrap);
    }
    p.text(r, text_, font, bold, fontSize, color, alignment, wordWrap);
}

}  // namespace st
