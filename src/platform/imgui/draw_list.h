#pragma once
// What the GUI (and the widgets) ask a renderer to draw, in drawing order:
// filled rectangles, textures and text, each cut to its clip rectangle.
//
// A renderer draws each command in order:
//   colour = (command colour x tint), each component clamped to 0..1, and
//   its alpha halved when the command is not enabled (see finalColor);
//   Rect:    fills `rect` with the colour.
//   Texture: draws `texture` (or the texture named `textureName`) over
//            `rect`, sampling `uv`, modulated by the colour; `border` keeps
//            that many pixels of each edge unstretched (nine-slice).
//   Text:    places the text with placeText(font, fontSize, text, rect,
//            alignment, wordWrap) and draws the glyphs from its atlas in the
//            colour.
// Coordinates are screen pixels from the top-left corner.
#include <string>
#include <vector>

#include "platform/imgui/font.h"
#include "platform/imgui/gui_types.h"
#include "platform/media/color.h"
#include "platform/media/texture.h"

namespace st {

enum class DrawKind { Rect, Texture, Text };

struct DrawCommand {
    DrawKind kind = DrawKind::Rect;
    Rect rect;
    Rect clip;
    Color color = Color::white();
    Color tint = Color::white();  // the GUI colour when it was drawn; may exceed 1 to brighten
    bool enabled = true;
    int depth = 0;
    int control = -1;  // index of the control that drew it, in the pass's control list

    // Texture
    TexturePtr texture;       // a picture given by the caller, or
    std::string textureName;  // a named picture (style backgrounds, sprites)
    Rect uv{0, 0, 1, 1};
    Offsets border;

    // Text
    std::string text;
    FontPtr font;  // the face to draw with (bold already chosen)
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
};

inline Color finalColor(const DrawCommand& c) {
    Color out = (c.color * c.tint).clamped();
    if (!c.enabled) out.a *= 0.5f;
    return out;
}

using DrawList = std::vector<DrawCommand>;

}  // namespace st
