/*
 * Packs glyph bitmaps into one texture, left to right on horizontal shelves, and turns placed
 * lines of text into textured quads. A glyph is rasterised when first asked for and then found by
 * font address, size and code point.
 */
#include "platform/imgui/glyph_atlas.h"

#include "platform/imgui/utf8.h"

namespace st {

GlyphAtlas::GlyphAtlas(int width, int height) : width_(width), height_(height) {
    reset();
}

void GlyphAtlas::reset() {
    pixels_.assign(static_cast<std::size_t>(width_ * height_), 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    ++version_;
}

const AtlasGlyph& GlyphAtlas::glyph(const Font& font, int size, char32_t cp) {
    auto key = std::make_tuple(&font, size, cp);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    GlyphBitmap bmp = font.rasterize(cp, static_cast<float>(size));
    AtlasGlyph g;
    // Blank glyphs and ones too large for the texture skip the packing but are still cached as
    // invisible, so they are not rasterised again.
    if (bmp.width > 0 && bmp.height > 0 && bmp.width + 2 < width_ && bmp.height + 2 < height_) {
        // In a texture 1024 wide with shelfX_ at 1000, a glyph 24 wide needs 1025 and moves down.
        // If the shelf began at 1 and is 20 high, the next begins at 22.
        if (shelfX_ + bmp.width + 1 > width_) {  // next shelf
            shelfX_ = 1;
            shelfY_ += shelfHeight_ + 1;
            shelfHeight_ = 0;
        }
        if (shelfY_ + bmp.height + 1 > height_) {  // full: start over
            // The size test above ensures the glyph fits in the emptied texture. Clearing the map
            // ends the life of references returned earlier by glyph().
            reset();
            key = std::make_tuple(&font, size, cp);
        }
        for (int y = 0; y < bmp.height; ++y)
            for (int x = 0; x < bmp.width; ++x)
                pixels_[static_cast<std::size_t>((shelfY_ + y) * width_ + shelfX_ + x)] =
                    bmp.alpha[y * bmp.width + x];
        g.visible = true;
        g.u0 = static_cast<float>(shelfX_) / width_;
        g.v0 = static_cast<float>(shelfY_) / height_;
        g.u1 = static_cast<float>(shelfX_ + bmp.width) / width_;
        g.v1 = static_cast<float>(shelfY_ + bmp.height) / height_;
        g.x0 = static_cast<float>(bmp.offsetX);
        g.y0 = static_cast<float>(bmp.offsetY);
        g.x1 = g.x0 + bmp.width;
        g.y1 = g.y0 + bmp.height;
        shelfX_ += bmp.width + 1;
        shelfHeight_ = std::max(shelfHeight_, bmp.height);
        ++version_;
    }
    return glyphs_.emplace(key, g).first->second;
}

void GlyphAtlas::appendLine(const Font& font, int size, const PlacedLine& line, std::vector<GlyphQuad>& out) {
    float pen = line.x;
    char32_t prev = 0;
    bool first = true;
    for (std::size_t i = 0; i < line.text.size();) {
        char32_t cp = utf8::next(line.text, i);
        if (!first) pen += font.kerning(prev, cp, static_cast<float>(size));
        const AtlasGlyph& g = glyph(font, size, cp);
        if (g.visible)
            out.push_back(
                {pen + g.x0, line.baseline + g.y0, pen + g.x1, line.baseline + g.y1, g.u0, g.v0, g.u1, g.v1});
        // Invisible glyphs move the pen too, which is how spaces get their width.
        pen += font.advance(cp, static_cast<float>(size));
        prev = cp;
        first = false;
    }
}

}  // namespace st
