#include "platform/ui/label.h"

namespace st {

void Label::draw(WidgetPainter& p, const Rect& r) const {
    p.text(r, text_, font, bold, fontSize, color, alignment, wordWrap);
}

}  // namespace st
