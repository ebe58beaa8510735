/*
 * Covers the text side of the GUI from font files down to textured quads. FontLibrary loads the
 * faces and supplies fallbacks, a font measures and rasterizes glyphs, text layout breaks strings
 * into lines and places them in a box, and GlyphAtlas packs the glyphs and makes quads from a
 * placed line. The UTF-8 helpers are tested on their own at the end. Expected widths are mostly
 * taken from the font itself, so they need not be fixed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/imgui/font_library.h"
#include "platform/imgui/glyph_atlas.h"
#include "platform/imgui/text_layout.h"
#include "platform/imgui/utf8.h"

namespace st::test {
namespace {

TEST(Fonts, StandardLibraryHoldsDejaVuWithCyrillicAndBold) {
    auto lib = FontLibrary::standard();
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(lib->missingFiles().empty()) << lib->missingFiles().front();
    FontPtr regular = lib->defaultFont();
    ASSERT_TRUE(regular);
    EXPECT_EQ(regular->name(), "DejaVuSans");
    EXPECT_FALSE(regular->isPlaceholder());
    ASSERT_TRUE(regular->boldFace());
    EXPECT_EQ(regular->boldFace()->name(), "DejaVuSans-Bold");
    EXPECT_EQ(lib->find("DejaVuSans-Bold"), regular->boldFace());
    for (char32_t cp : {U'A', U'И', U'ж', U'í', U'ó'}) EXPECT_TRUE(regular->hasGlyph(cp));
    // A private-use code point, for which the font has no glyph.
    EXPECT_FALSE(regular->hasGlyph(0x10FFF0));
    EXPECT_GT(regular->boldFace()->measure("PAUSE", 20), regular->measure("PAUSE", 20));
}

TEST(Fonts, TheCartoonFaceHasCyrillicAndFallsBackToDejaVu) {
    auto lib = FontLibrary::standard();
    FontPtr cartoon = lib->cartoonFont();
    ASSERT_TRUE(cartoon);
    EXPECT_EQ(cartoon->name(), "Comfortaa-Bold") << "fonts-comfortaa is installed by scripts/deps.sh";
    EXPECT_EQ(lib->find("Comfortaa")->boldFace(), cartoon);
    for (char32_t cp : {U'A', U'П', U'ж', U'ы', U'é'}) EXPECT_TRUE(cartoon->hasGlyph(cp));

    // Without the family the bold DejaVu serves.
    auto bare = FontLibrary::load("/usr/share/fonts/truetype/dejavu");
    // A family that cannot be found is reported by the return value, and the library stays usable.
    EXPECT_FALSE(bare->addFamily("/nonexistent", "Comfortaa"));
    EXPECT_EQ(bare->cartoonFont(), bare->find("DejaVuSans-Bold"));
}

TEST(Fonts, MeasuresScaleWithSizeAndAddUp) {
    FontPtr f = FontLibrary::standard()->defaultFont();
    float w14 = f->measure("JOIN ROOM", 14);
    EXPECT_GT(w14, 40);
    EXPECT_NEAR(f->measure("JOIN ROOM", 28), 2 * w14, 0.01);
    // Measuring the words apart misses the kerning across the joins, N to blank and blank to R, so
    // both pairs are added back to reach the full width.
    EXPECT_NEAR(f->measure("JOIN", 14) + f->advance(' ', 14) + f->measure("ROOM", 14) +
                    f->kerning('N', ' ', 14) + f->kerning(' ', 'R', 14),
                w14, 0.01);
    EXPECT_GT(f->measure("ИМЯ ИГРОКА", 14), 0);
    EXPECT_FLOAT_EQ(f->measure("", 14), 0);
    EXPECT_GT(f->lineHeight(14), 14);
    EXPECT_LT(f->descent(14), 0);
}

TEST(Fonts, PlaceholderKeepsLayoutWorking) {
    auto lib = FontLibrary::load("/nonexistent");
    EXPECT_EQ(lib->missingFiles().size(), 2u);
    FontPtr f = lib->defaultFont();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isPlaceholder());
    // Each placeholder letter is half the font size wide: 4 letters of 5 make 20.
    EXPECT_FLOAT_EQ(f->measure("abcd", 10), 20);
    EXPECT_GT(f->rasterize('a', 10).width, 0);
}

TEST(TextLayout, WrapsAtBlanksAndBreaksLongWords) {
    FontPtr f = FontLibrary::standard()->defaultFont();
    const float size = 14;
    // The width leaves one unit to spare after the third word, so "your" is safe from rounding but
    // "kitten" has to wrap. The blank at the break is dropped from both lines.
    auto lines =
        breakLines(*f, size, "Wait until your kitten is fed.", f->measure("Wait until your", size) + 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Wait until your");
    EXPECT_EQ(lines[1].text, "kitten is fed.");

    // A single word with no blank to wrap at is cut between letters, after the four that fit.
    auto broken = breakLines(*f, size, "ABCDEFGHIJ", f->measure("ABCD", size) + 0.5f);
    ASSERT_GE(broken.size(), 3u);
    EXPECT_EQ(broken[0].text, "ABCD");

    auto paragraphs = breakLines(*f, size, "one\n\nthree");
    ASSERT_EQ(paragraphs.size(), 3u);
    EXPECT_EQ(paragraphs[1].text, "");
    // No width is given, so nothing wraps, and blanks at the start of the text are kept.
    EXPECT_EQ(breakLines(*f, size, "   leading blanks stay")[0].text, "   leading blanks stay");
}

TEST(TextLayout, PlacesLinesByAnchor) {
    FontPtr f = FontLibrary::standard()->defaultFont();
    const Rect box{100, 50, 200, 30};
    const float w = f->measure("Loading...", 14);
    struct Case {
        TextAnchor anchor;
        float x;
    } cases[] = {{TextAnchor::UpperLeft, 100},
                 {TextAnchor::MiddleCenter, 100 + (200 - w) / 2},
                 {TextAnchor::LowerRight, 300 - w}};
    for (const Case& c : cases) {
        auto placed = placeText(*f, 14, "Loading...", box, c.anchor, false);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_NEAR(placed[0].x, c.x, 0.5f);
    }
    auto top = placeText(*f, 14, "x", box, TextAnchor::UpperLeft, false)[0];
    auto middle = placeText(*f, 14, "x", box, TextAnchor::MiddleLeft, false)[0];
    // The baseline is the top of the box plus the ascent, rounded to a whole pixel.
    EXPECT_NEAR(top.baseline, std::round(50 + f->ascent(14)), 0.01);
    EXPECT_NEAR(middle.baseline - top.baseline, (30 - f->lineHeight(14)) / 2, 0.51);
}

TEST(GlyphAtlas, PacksGlyphsOnceAndMakesQuads) {
    FontPtr f = FontLibrary::standard()->defaultFont();
    GlyphAtlas atlas(256, 256);
    auto v0 = atlas.version();
    PlacedLine line{"AИ A", 10, 40, 0};
    std::vector<GlyphQuad> quads;
    atlas.appendLine(*f, 20, line, quads);
    EXPECT_EQ(quads.size(), 3u);  // the blank has no quad
    // The second A shares the first one's place, and the blank counts as a glyph although it draws
    // nothing: A, И and the blank make 3.
    EXPECT_EQ(atlas.glyphCount(), 3);
    EXPECT_GT(atlas.version(), v0);
    auto v1 = atlas.version();
    atlas.appendLine(*f, 20, line, quads);  // all known now
    // The version goes up when glyphs are added; leaving it alone here tells a user of the atlas
    // that the pixels have not changed.
    EXPECT_EQ(atlas.version(), v1);
    EXPECT_EQ(quads[0].u0, quads[2].u0);
    EXPECT_GT(quads[2].x0, quads[1].x0);
    EXPECT_LT(quads[0].y0, 40);  // letters rise above the baseline
    bool inked = false;
    for (auto px : atlas.pixels()) inked = inked || px > 128;
    EXPECT_TRUE(inked);

    // A full atlas starts over instead of failing.
    for (char32_t c = 0x410; c < 0x450; ++c) atlas.glyph(*f, 48, c);
    // The loop asks for 64 letters at a new size on top of the 3 glyphs already held. Without
    // starting over the count would reach 67.
    EXPECT_LE(atlas.glyphCount(), 64);
    // Glyphs lost when the atlas started over are packed again on request.
    EXPECT_TRUE(atlas.glyph(*f, 48, U'Ж').visible);
}

TEST(Utf8, DecodesCountsAndCuts) {
    // These characters take 1, 2, 3 and 4 bytes, so one string covers each UTF-8 length.
    const std::string s = "Aж€😀";
    EXPECT_EQ(utf8::length(s), 4u);
    EXPECT_EQ(utf8::decode(s), (std::u32string{U'A', U'ж', U'€', U'😀'}));
    EXPECT_EQ(utf8::encode(utf8::decode(s)), s);
    // Counts characters, not bytes: 2 characters are 3 bytes here.
    EXPECT_EQ(utf8::prefix(s, 2), "Aж");
    EXPECT_EQ(utf8::dropLast(s), "Aж€");
    EXPECT_EQ(utf8::dropLast(""), "");
    // Split into two literals because the hex escape would otherwise take in the letter a as
    // another digit. The bad byte becomes U+FFFD and decoding carries on after it.
    EXPECT_EQ(utf8::decode("\xff"
                           "a"),
              (std::u32string{0xFFFD, U'a'}));
    // 0xD0 opens a two-byte sequence whose second byte is absent.
    EXPECT_EQ(utf8::decode("\xd0"), std::u32string{0xFFFD});  // cut short
}

}  // namespace
}  // namespace st::test
