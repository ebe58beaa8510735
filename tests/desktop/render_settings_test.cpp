// What the quality level, the texture limit and the camera's far clip change in the picture.
#include <gtest/gtest.h>

#include "platform/desktop/particle_pass.h"
#include "platform/desktop/render_quality.h"
#include "platform/media/scene_lighting.h"
#include "platform/desktop/texture_limit.h"

namespace st {
namespace {

// Levels below 1 behave like level 1 and levels above 5 like level 5, so 0 and -3 repeat the first
// row and 9 the fifth.
TEST(RenderQuality, EachLevelAndTheOnesOutsideTheRange) {
    struct Case {
        int level;
        float scale;
        int samples;
        float particles;
    } cases[] = {
        {1, 0.75f, 0, 0.5f}, {2, 1, 0, 0.75f}, {3, 1, 0, 1},        {4, 1, 2, 1},
        {5, 1, 4, 1},        {0, 0.75f, 0, 0.5f}, {-3, 0.75f, 0, 0.5f}, {9, 1, 4, 1},
    };
    for (const Case& c : cases) {
        RenderQuality q = renderQualityFor(c.level);
        EXPECT_FLOAT_EQ(q.renderScale, c.scale) << c.level;
        EXPECT_EQ(q.msaaSamples, c.samples) << c.level;
        EXPECT_FLOAT_EQ(q.particleShare, c.particles) << c.level;
    }
    // Level 1 needs the extra target for its 0.75 scale and level 5 for its four samples. Level 3
    // has full scale and no multisampling, so it can draw straight to the window.
    EXPECT_TRUE(renderQualityFor(1).needsOffscreenTarget());
    EXPECT_FALSE(renderQualityFor(3).needsOffscreenTarget());
    EXPECT_TRUE(renderQualityFor(5).needsOffscreenTarget());
}

TEST(RenderQuality, TheParticleShareIsSpreadEvenly) {
    for (float share : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
        int chosen = 0, longestGap = 0, gap = 0;
        for (std::size_t i = 0; i < 400; ++i) {
            if (particleChosen(i, share)) {
                ++chosen;
                gap = 0;
            } else {
                longestGap = std::max(longestGap, ++gap);
            }
        }
        EXPECT_EQ(chosen, static_cast<int>(400 * share)) << share;
        if (share >= 0.25f) {
            // At a share of 0.25 one particle in four is chosen, which leaves gaps of three;
            // larger shares may not do worse. Share 0 is left out because its single gap spans all
            // 400.
            EXPECT_LE(longestGap, 3) << share;
        }
    }
}

TEST(Fog, EndsAtTheFarClip) {
    for (float far : {50.f, 65.f, 80.f, 1000.f}) {
        FogRange f = fogRangeFor(far);
        EXPECT_FLOAT_EQ(f.end, far);
        EXPECT_GT(f.start, 0);
        EXPECT_LT(f.start, f.end);
    }
    // A far clip of zero must still give a range whose start lies below its end.
    FogRange none = fogRangeFor(0);
    EXPECT_LT(none.start, none.end);
}

TEST(TextureLimit, SizesHalveAndQuarterButNeverVanish) {
    EXPECT_EQ(limitedSize(256, 0), 256);
    EXPECT_EQ(limitedSize(256, 1), 128);
    EXPECT_EQ(limitedSize(256, 2), 64);
    // Halving 3 rounds down to 1, and a side of 1 stays at 1 however far it is reduced. A negative
    // limit counts as no limit.
    EXPECT_EQ(limitedSize(3, 1), 1);
    EXPECT_EQ(limitedSize(1, 2), 1);
    EXPECT_EQ(limitedSize(256, -1), 256);
}

// Colour alternates from pixel to pixel while alpha grows by 10 per column, so an averaged alpha
// shows which columns went into it. Keep the width to 26 at most, or alpha wraps around.
Texture checker(int w, int h) {
    Texture t;
    t.width = w;
    t.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t v = (x + y) % 2 ? 255 : 0;
            t.rgba.insert(t.rgba.end(), {v, v, v, static_cast<std::uint8_t>(x * 10)});
        }
    return t;
}

TEST(TextureLimit, HalfResolutionAveragesEachBlock) {
    Texture t = checker(4, 2);
    LimitedPixels half = applyTextureLimit(t, 1);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    ASSERT_EQ(half.rgba.size(), 8u);
    // Two pixels of 0 and two of 255 average 127.5, which rounds up to 128.
    EXPECT_EQ(half.rgba[0], 128);  // black and white mixed
    EXPECT_EQ(half.rgba[3], 5);    // alphas 0, 10, 0, 10
    EXPECT_EQ(half.rgba[7], 25);   // alphas 20, 30, 20, 30
}

TEST(TextureLimit, FullResolutionKeepsThePixels) {
    Texture t = checker(3, 3);
    LimitedPixels same = applyTextureLimit(t, 0);
    EXPECT_EQ(same.width, 3);
    EXPECT_EQ(same.rgba, t.rgba);
}

TEST(TextureLimit, ASolidTextureKeepsItsColour) {
    auto t = Texture::makeSolid("red", {1, 0, 0, 0.5f}, 8, 8);
    LimitedPixels q = applyTextureLimit(*t, 2);
    // Limit 2 quarters each side, 8 to 2, leaving four pixels of four bytes. Alpha 0.5 is stored
    // as 128 and averaging equal pixels must not shift it.
    ASSERT_EQ(q.width, 2);
    ASSERT_EQ(q.rgba.size(), 16u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(q.rgba[i * 4 + 0], 255);
        EXPECT_EQ(q.rgba[i * 4 + 1], 0);
        EXPECT_EQ(q.rgba[i * 4 + 3], 128);
    }
}

}  // namespace
}  // namespace st
