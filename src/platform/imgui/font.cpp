/*
 * Reads a TrueType font through stb_truetype and answers layout and drawing questions about it in
 * pixels. Metrics are kept in integer font units and scaled on the way out. Code points below 256
 * come from a table filled at load, the others from a map behind a mutex. A placeholder font has
 * no data, so lookups and drawing test for it before they reach stb_truetype.
 */
#include "platform/imgui/font.h"

#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/imgui/utf8.h"

namespace st {

// Defined here because unique_ptr needs the complete stbtt_fontinfo to delete it, and the header
// only declares that type.
Font::~Font() = default;

std::shared_ptr<Font> Font::fromFile(const std::string& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return fromMemory(std::move(data), std::move(name));
}

std::shared_ptr<Font> Font::fromMemory(std::vector<unsigned char> data, std::string name) {
    // Twelve bytes is the length of the header that starts a TrueType file. The test also turns
    // away empty data, which isPlaceholder() would take for a font without outlines.
    if (data.size() < 12) return nullptr;
    std::shared_ptr<Font> f(new Font());
    // The bytes must be in their final place before init(), because stbtt_fontinfo keeps a pointer
    // into them.
    f->data_ = std::move(data);
    if (!f->init(std::move(name))) return nullptr;
    return f;
}

std::shared_ptr<Font> Font::placeholder(std::string name) {
    std::shared_ptr<Font> f(new Font());
    f->name_ = std::move(name);
    for (int c = 0; c < 256; ++c) f->latin_[c] = {c, f->placeholderAdvance_};
    return f;
}

bool Font::init(std::string name) {
    name_ = std::move(name);
    info_ = std::make_unique<stbtt_fontinfo>();
    int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(info_.get(), data_.data(), offset)) return false;
    stbtt_GetFontVMetrics(info_.get(), &ascent_, &descent_, &lineGap_);
    // The scale at one pixel per em. With 2048 units per em it is 1/2048, so at size 16 an advance
    // of 1024 units is 8 pixels.
    unitsToEm_ = stbtt_ScaleForMappingEmToPixels(info_.get(), 1.f);
    for (int c = 0; c < 256; ++c) {
        Metrics m;
        m.glyph = stbtt_FindGlyphIndex(info_.get(), c);
        int lsb = 0;
        stbtt_GetGlyphHMetrics(info_.get(), m.glyph, &m.advance, &lsb);
        latin_[c] = m;
    }
    asciiKern_ = std::make_unique<std::atomic<std::int16_t>[]>(128 * 128);
    for (int i = 0; i < 128 * 128; ++i) asciiKern_[i].store(kUnknown, std::memory_order_relaxed);
    return true;
}

// The table needs no lock since it is not written after load. A code point the font lacks is
// cached too, with glyph 0.
Font::Metrics Font::metrics(char32_t cp) const {
    if (cp < 256) return latin_[cp];
    if (isPlaceholder()) return {static_cast<int>(cp), placeholderAdvance_};
    std::lock_guard lock(mutex_);
    auto it = others_.find(cp);
    if (it != others_.end()) return it->second;
    Metrics m;
    m.glyph = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(cp));
    int lsb = 0;
    stbtt_GetGlyphHMetrics(info_.get(), m.glyph, &m.advance, &lsb);
    others_.emplace(cp, m);
    return m;
}

int Font::kernUnits(const Metrics& a, char32_t ca, const Metrics& b, char32_t cb) const {
    if (isPlaceholder()) return 0;
    if (ca < 128 && cb < 128) {
        // The slot for 'A' (65) before 'V' (86) is 65 * 128 + 86 = 8406. Relaxed order is enough:
        // threads that both find kUnknown work out the same value.
        std::atomic<std::int16_t>& slot = asciiKern_[ca * 128 + cb];
        std::int16_t k = slot.load(std::memory_order_relaxed);
        if (k != kUnknown) return k;
        int units = stbtt_GetGlyphKernAdvance(info_.get(), a.glyph, b.glyph);
        slot.store(static_cast<std::int16_t>(units), std::memory_order_relaxed);
        return units;
    }
    return stbtt_GetGlyphKernAdvance(info_.get(), a.glyph, b.glyph);
}

float Font::advance(char32_t cp, float size) const {
    return metrics(cp).advance * scale(size);
}

float Font::kerning(char32_t left, char32_t right, float size) const {
    return kernUnits(metrics(left), left, metrics(right), right) * scale(size);
}

bool Font::hasGlyph(char32_t cp) const {
    return isPlaceholder() || metrics(cp).glyph != 0;
}

float Font::measure(std::string_view text, float size) const {
    // Summed as integers and scaled once, so rounding does not build up along the line.
    int units = 0;
    Metrics prev;
    char32_t prevCp = 0;
    bool first = true;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = utf8::next(text, i);
        Metrics m = metrics(cp);
        if (!first) units += kernUnits(prev, prevCp, m, cp);
        units += m.advance;
        prev = m;
        prevCp = cp;
        first = false;
    }
    return units * scale(size);
}

GlyphBitmap Font::rasterize(char32_t cp, float size) const {
    GlyphBitmap g;
    float s = scale(size);
    if (isPlaceholder()) {
        // An outlined box from the baseline up to the ascent.
        g.width = std::max(1, static_cast<int>(placeholderAdvance_ * s * 0.8f));
        // At size 32 the scale is 0.032, which gives a box 12 wide (12.8 cut down) and 23 high
        // (23.04 cut down).
        g.height = std::max(1, static_cast<int>(ascent_ * s * 0.9f));
        g.offsetX = 1;
        g.offsetY = -g.height;
        g.alpha.assign(static_cast<std::size_t>(g.width * g.height), 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (x == 0 || y == 0 || x == g.width - 1 || y == g.height - 1) g.alpha[y * g.width + x] = 255;
        (void)cp;
        return g;
    }
    int glyph = metrics(cp).glyph;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(info_.get(), glyph, s, s, &x0, &y0, &x1, &y1);
    g.width = x1 - x0;
    g.height = y1 - y0;
    g.offsetX = x0;
    g.offsetY = y0;
    // Blanks such as a space have an empty box and return without alpha; GlyphAtlas then makes no
    // quad for them.
    if (g.width <= 0 || g.height <= 0) {
        g.width = g.height = 0;
        return g;
    }
    g.alpha.assign(static_cast<std::size_t>(g.width * g.height), 0);
    stbtt_MakeGlyphBitmap(info_.get(), g.alpha.data(), g.width, g.height, g.width, s, s, glyph);
    return g;
}

}  // namespace st
