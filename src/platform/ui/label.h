#pragma once
// A text label, optionally with a shadow: the same text drawn first in
// `shadowColor`, moved by `shadowOffset` (reference units, y down), so it
// reads on any background.
#include <string>

#include "platform/imgui/font.h"
#include "platform/media/color.h"
#include "platform/ui/widget.h"

namespace st {

class Label : public Widget {
public:
    Label() { raycastTarget = false; }
    explicit Label(std::string initial) : Label() { text_ = std::move(initial); }

    void setText(std::string t) { text_ = std::move(t); }

    FontPtr font;         // null: DejaVu Sans
    float fontSize = 20;  // reference units, scaled with the canvas
    bool bold = false;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wordWrap = true;
    Color shadowColor = Color::clear();  // no shadow while transparent
    Vec2 shadowOffset{2, 3};

    const char* kind() const override { return "label"; }
    std::string text() const override { return text_; }
    void draw(WidgetPainter& p, const Rect& r) const override;

private:
    std::string text_;
};

}  // namespace st
