// The promotion cards' pictures, painted in code.
#include <gtest/gtest.h>

#include <set>

#include "content/art/picture_painter.h"
#include "content/sibling_games.h"

namespace st {
namespace {

// Checks the painter and the pictures made for the sibling games by reading bytes back from
// finished textures. Both tests go through pixel(), which takes four bytes per pixel, stored row
// after row from y = 0, and drops the alpha. The first test probes chosen points of known shapes,
// the second compares whole pictures with each other.
std::array<std::uint8_t, 3> pixel(const Texture& t, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * t.width + x) * 4;
    return {t.rgba[i], t.rgba[i + 1], t.rgba[i + 2]};
}

TEST(PicturePainter, ShapesCoverTheirInsideWithSmoothEdgesAndScaleToThePicture) {
    // 640 x 360 is twice the painter's 320 x 180 space.
    PicturePainter p(640, 360);
    p.verticalGradient(Color::black(), Color::white());
    // In pixels the centre is (200, 180) and the radius 80, so (200, 40) lies 140 away, well
    // outside. There the gradient is about 40/360 of white, near 28, which also proves that black
    // is at the top.
    p.circle(100, 90, 40, Color::red());
    p.rect(250, 10, 20, 20, {0, 1, 0, 0.5f});
    TexturePtr t = p.finish("test");
    ASSERT_EQ(t->width, 640);
    ASSERT_EQ(t->height, 360);
    ASSERT_EQ(t->rgba.size(), 640u * 360 * 4);
    EXPECT_EQ(pixel(*t, 200, 180), (std::array<std::uint8_t, 3>{255, 0, 0}));  // the circle's middle
    const auto outside = pixel(*t, 200, 40);                                     // above it: the gradient
    EXPECT_EQ(outside[1], outside[0]);
    EXPECT_LT(outside[0], 80);
    // This pixel is 56 right and 56 down of the centre, about 79.2 away from it against a radius
    // of 80. Full cover would read 255 and fail the upper bound.
    const auto edge = pixel(*t, 256, 236);  // where the circle's edge crosses a pixel diagonally
    EXPECT_GT(edge[0], 60);
    EXPECT_LT(edge[0], 250);
    const auto half = pixel(*t, 520, 40);  // half-transparent green over the gradient
    EXPECT_GT(half[1], half[0]);
    EXPECT_LT(half[1], 255);
}

TEST(SiblingPictures, OnePictureForEachGameAndNoneOutside) {
    // Must hold before the loop, which indexes siblingGames() up to the count.
    ASSERT_EQ(siblingGames().size(), static_cast<std::size_t>(kSiblingGameCount));
    std::set<std::uint64_t> different;  // checksums of the pictures
    for (int i = 0; i < kSiblingGameCount; ++i) {
        TexturePtr t = siblingPicture(i, 192);
        ASSERT_TRUE(t) << i;
        EXPECT_EQ(t->width, 192);
        EXPECT_EQ(t->height, 108);
        std::set<std::array<std::uint8_t, 3>> colours;
        for (int y = 0; y < t->height; y += 3)
            for (int x = 0; x < t->width; x += 3) colours.insert(pixel(*t, x, y));
        EXPECT_GT(colours.size(), 30u) << "a picture, not a flat colour: " << i;
        std::uint64_t sum = 0;
        // Each byte is mixed in by order, so the same bytes rearranged give another sum; the
        // unsigned overflow simply wraps.
        for (std::uint8_t b : t->rgba) sum = sum * 1099511628211ull + b;
        different.insert(sum);
        EXPECT_FALSE(siblingGames()[static_cast<std::size_t>(i)].name.empty());
        EXPECT_FALSE(siblingGames()[static_cast<std::size_t>(i)].storeId.empty());
    }
    EXPECT_EQ(different.size(), static_cast<std::size_t>(kSiblingGameCount));
    EXPECT_EQ(siblingPicture(-1), nullptr);
    EXPECT_EQ(siblingPicture(kSiblingGameCount), nullptr);
}

}  // namespace
}  // namespace st
