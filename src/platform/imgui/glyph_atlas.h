#pragma once
// Glyph bitmaps packed into one alpha texture for the renderer, rasterised
// on first use. Each renderer (one per GL context) owns its atlas; the GUI
// itself never needs one. When the texture is full it starts over, and
// `version()` tells the renderer to upload it again.
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/imgui/font.h"
#include "platform/imgui/text_layout.h"

namespace st {

struct AtlasGlyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates, 0..1
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, y down
    bool visible = false;                  // blanks have no quad
};

struct GlyphQuad {
    float x0, y0, x1, y1;  // screen pixels
    float u0, v0, u1, v1;
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int width = 1024, int height = 1024);

    const AtlasGlyph& glyph(const Font& font, int size, char32_t cp);
    // Quads for one placed line of text, with the font's advances and kerning.
    void appendLine(const Font& font, int size, const PlacedLine& line, std::vector<GlyphQuad>& out);

    int width() const { return width_; }
    int height() const { return height_; }
    // One byte of coverage per texel, rows from the top.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::uint64_t version() const { return version_; }
    int glyphCount() const { return static_cast<int>(glyphs_.size()); }

private:
    void reset();

    int width_, height_;
    std::vector<std::uint8_t> pixels_;
    std::map<std::tuple<const Font*, int, char32_t>, AtlasGlyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    std::uint64_t version_ = 1;
};

}  // namespace st
