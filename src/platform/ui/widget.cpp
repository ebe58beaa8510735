/*
 * Turns a widget's drawing calls into commands appended to the frame's draw list. The filling,
 * sprite, picture and text calls start from one shared helper that stamps the screen clip and the
 * current control index, then add what is their own. Nothing is painted here, and list order is
 * painting order.
 */
#include "platform/ui/widget.h"

#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/imgui/font_library.h"
#include "platform/ui/ui_rect.h"

namespace st {

DrawCommand WidgetPainter::command(DrawKind kind, const Rect& r, Color c) const {
    DrawCommand d;
    d.kind = kind;
    d.rect = r;
    d.clip = screen_;
    d.color = c;
    d.control = control_;
    return d;
}

void WidgetPainter::fill(const Rect& r, Color c) {
    if (c.a <= 0 || r.empty()) return;
    out_.push_back(command(DrawKind::Rect, r, c));
}

void WidgetPainter::sprite(const Rect& r, const std::string& name, Color c) {
    // Without a name there is no texture to look up, so the area becomes a plain coloured
    // rectangle.
    if (name.empty()) return fill(r, c);
    if (r.empty()) return;
    DrawCommand d = command(DrawKind::Texture, r, c);
    d.textureName = name;
    out_.push_back(std::move(d));
}

void WidgetPainter::picture(const Rect& r, const TexturePtr& texture, Color c) {
    if (!texture || r.empty()) return;
    DrawCommand d = command(DrawKind::Texture, r, c);
    d.texture = texture;
    out_.push_back(std::move(d));
}

void WidgetPainter::text(const Rect& r, const std::string& s, const FontPtr& font, bool bold, float size,
                         Color c, TextAnchor alignment, bool wordWrap) {
    if (s.empty()) return;
    FontPtr f = font ? font : fonts_.defaultFont();
    // A font with no bold face keeps its regular one.
    if (bold && f->boldFace()) f = f->boldFace();
    DrawCommand d = command(DrawKind::Text, r, c);
    d.text = s;
    d.font = f;
    // Size 14 at scale 1.5 gives 21 pixels; tiny results are raised to 1.
    d.fontSize = std::max(1, static_cast<int>(std::lround(size * scale_)));
    d.alignment = alignment;
    d.wordWrap = wordWrap;
    out_.push_back(std::move(d));
}

Rect Widget::screenRect() const {
    return screenRectOf(gameObject());
}
Canvas* Widget::canvas() const {
    return canvasOf(gameObject());
}

}  // namespace st
