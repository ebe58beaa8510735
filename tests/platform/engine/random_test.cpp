/*
 * Checks the ends of the ranges Random draws from, and that equal seeds give equal sequences.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/random.h"

namespace st {
namespace {

TEST(Random, WholeNumberDrawExcludesUpperBound) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(5, 15);  // "5 to 14" in the game's words
        ASSERT_GE(v, 5);
        ASSERT_LT(v, 15);
        seen.insert(v);
    }
    // The ten values 5 to 14 all turn up within 2000 draws.
    EXPECT_EQ(seen.size(), 10u);
    for (int i = 0; i < 100; ++i) {
        int d = r.range(-1, 1);
        EXPECT_TRUE(d == -1 || d == 0);
    }
    // An empty or reversed range gives back its lower argument instead of failing.
    EXPECT_EQ(r.range(3, 3), 3);
    EXPECT_EQ(r.range(3, 1), 3);
}

TEST(Random, FloatDrawStaysWithinBothEnds) {
    Random r(11);
    // Both start outside the range on the wrong side, so the first draw replaces them.
    float lo = 10, hi = -10;
    for (int i = 0; i < 20000; ++i) {
        float v = r.range(2.0f, 3.5f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.5f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 2.01f);
    EXPECT_GT(hi, 3.49f);
    EXPECT_EQ(r.range(1.5f, 1.5f), 1.5f);
}

TEST(Random, UnitSphereAndSeeds) {
    Random a(42), b(42), c(43);
    for (int i = 0; i < 100; ++i) {
        Vec3 p = a.onUnitSphere();
        EXPECT_NEAR(p.length(), 1.0f, 1e-4f);
        // Same seed and same number of draws, so the points match exactly.
        EXPECT_EQ(p, b.onUnitSphere());
    }
    Random a2(42);
    EXPECT_NE(a2.range(0, 1000000), c.range(0, 1000000));
}

}  // namespace
}  // namespace st
