#pragma once
// A TrueType font read with stb_truetype: metrics for laying out text at any
// pixel size, and glyph bitmaps for the renderer's atlas. Sizes are the em
// size in pixels. A font is immutable once loaded except for its metric
// caches, which are safe to share between engines and threads.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct stbtt_fontinfo;

namespace st {

struct GlyphBitmap {
    int width = 0, height = 0;
    int offsetX = 0, offsetY = 0;  // from the pen position on the baseline, y down
    std::vector<std::uint8_t> alpha;
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null when the file cannot be read or is not a font.
    static std::shared_ptr<Font> fromFile(const std::string& path, std::string name);
    static std::shared_ptr<Font> fromMemory(std::vector<unsigned char> data, std::string name);
    // A font without outlines: every glyph is a box half an em wide. Keeps
    // text layout working where no font file is installed.
    static std::shared_ptr<Font> placeholder(std::string name);

    const std::string& name() const { return name_; }
    bool isPlaceholder() const { return data_.empty(); }

    // The face to use for bold text; null when the font has none.
    const std::shared_ptr<const Font>& boldFace() const { return bold_; }
    void setBold(std::shared_ptr<const Font> bold) { bold_ = std::move(bold); }

    float ascent(float size) const { return ascent_ * scale(size); }
    float descent(float size) const { return descent_ * scale(size); }  // negative
    float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * scale(size); }
    float advance(char32_t cp, float size) const;
    float kerning(char32_t left, char32_t right, float size) const;
    bool hasGlyph(char32_t cp) const;
    // Width of one line of UTF-8 text (line breaks are not handled here).
    float measure(std::string_view utf8, float size) const;

    GlyphBitmap rasterize(char32_t cp, float size) const;

private:
    Font() = default;
    struct Metrics {
        int glyph = 0;
        int advance = 0;  // font units
    };
    bool init(std::string name);
    float scale(float size) const { return size * unitsToEm_; }
    Metrics metrics(char32_t cp) const;
    int kernUnits(const Metrics& a, char32_t ca, const Metrics& b, char32_t cb) const;

    std::string name_;
    std::vector<unsigned char> data_;
    std::unique_ptr<stbtt_fontinfo> info_;
    std::shared_ptr<const Font> bold_;
    float unitsToEm_ = 1.f / 1000;
    int ascent_ = 800, descent_ = -200, lineGap_ = 0;
    int placeholderAdvance_ = 500;

    std::array<Metrics, 256> latin_{};  // filled at load
    mutable std::mutex mutex_;
    mutable std::unordered_map<char32_t, Metrics> others_;
    // Kerning between the first 128 code points, filled as pairs are asked for.
    static constexpr std::int16_t kUnknown = INT16_MIN;
    std::unique_ptr<std::atomic<std::int16_t>[]> asciiKern_;
};

using FontPtr = std::shared_ptr<const Font>;

}  // namespace st
