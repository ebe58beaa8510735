// Stretching a picture with its edges kept.
#include <gtest/gtest.h>

#include "platform/desktop/nine_slice.h"

namespace st {
namespace {

TEST(NineSlice, WithoutABorderThePictureJustStretches) {
    auto pieces = nineSlice({10, 10, 100, 50}, {0, 0, 1, 1}, {}, 32, 32);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].screen, (Rect{10, 10, 100, 50}));
    EXPECT_EQ(pieces[0].uv, (Rect{0, 0, 1, 1}));
}

TEST(NineSlice, EdgesKeepTheirPixelsAndTheMiddleStretches) {
    auto pieces = nineSlice({0, 0, 100, 60}, {0, 0, 1, 1}, {8, 8, 4, 4}, 32, 16);
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces[0].screen, (Rect{0, 0, 8, 4}));             // top-left corner
    EXPECT_EQ(pieces[0].uv, (Rect{0, 0, 0.25f, 0.25f}));
    EXPECT_EQ(pieces[4].screen, (Rect{8, 4, 84, 52}));           // the middle
    EXPECT_FLOAT_EQ(pieces[4].uv.width, 0.5f);
    EXPECT_EQ(pieces[8].screen, (Rect{92, 56, 8, 4}));           // bottom-right corner
    EXPECT_FLOAT_EQ(pieces[8].uv.xMax(), 1);
}

TEST(NineSlice, ARectangleSmallerThanItsEdgesShrinksThemEvenly) {
    auto pieces = nineSlice({0, 0, 10, 40}, {0, 0, 1, 1}, {10, 10, 10, 10}, 40, 40);
    // Across, the two edges share the 10 pixels and the middle column is gone.
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_FLOAT_EQ(pieces[0].screen.width, 5);
    EXPECT_FLOAT_EQ(pieces[1].screen.x, 5);
    float covered = 0;
    for (const SlicePiece& p : pieces) covered += p.screen.width * p.screen.height;
    EXPECT_FLOAT_EQ(covered, 400);
}

}  // namespace
}  // namespace st
