#pragma once
// Lines of text: breaking at line feeds and, when wrapping, at blanks (a word
// wider than the line is broken between letters), and placing the lines in a
// rectangle. The GUI measures with these and the renderer draws with them, so
// both agree on every position.
#include <string>
#include <string_view>
#include <vector>

#include "platform/imgui/font.h"
#include "platform/imgui/gui_types.h"

namespace st {

struct TextLine {
    std::string text;
    float width = 0;
};

// wrapWidth <= 0: no wrapping.
std::vector<TextLine> breakLines(const Font& font, float size, std::string_view text, float wrapWidth = 0);
// Widest line and total height (at least one line high).
Vec2 measureText(const Font& font, float size, std::string_view text, float wrapWidth = 0);

struct PlacedLine {
    std::string text;
    float x = 0;         // left end of the line, whole pixels
    float baseline = 0;  // whole pixels, from the top of the screen
    float width = 0;
};

std::vector<PlacedLine> placeText(const Font& font, float size, std::string_view text, const Rect& box,
                                  TextAnchor anchor, bool wordWrap);

}  // namespace st
