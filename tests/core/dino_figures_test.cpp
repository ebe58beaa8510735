/*
 * Checks the lookup from a creature's object name to its attack duration and attack speed, both
 * for the known names and for near misses.
 */
#include "core/dino_figures.h"

#include <gtest/gtest.h>

namespace st {
namespace {

TEST(SpeciesFigures, EveryNamedSpecies) {
    struct Case {
        const char* name;
        float doba;
        float rychlost;
    };
    const Case cases[] = {
        {"spider_01_Prefab", 0.7f, 8},  {"spider_02_Prefab", 0.7f, 9}, {"Tarantula", 1.0f, 11},
        {"Skull_Spider", 1.1f, 12},     {"Robot_Spider", 0.6f, 13},    {"Fantasy_Spider", 0.7f, 14},
        {"Black_Widow", 1.2f, 15},      {"spider_03_Prefab", 0.7f, 10},
    };
    for (const auto& c : cases) {
        auto f = speciesFigures(c.name);
        // Stops before an empty result is dereferenced below.
        ASSERT_TRUE(f) << c.name;
        EXPECT_FLOAT_EQ(f->dobaUtoku, c.doba) << c.name;
        EXPECT_FLOAT_EQ(f->rychlostUtoku, c.rychlost) << c.name;
    }
}

TEST(SpeciesFigures, NamesMatchExactlyAndCaseSensitively) {
    // Nothing is trimmed or folded, so a trailing space or a "(Clone)" suffix is enough to find no
    // figures.
    for (const char* name : {"tarantula", "Tarantula ", "spider_01_Prefab(Clone)", "", "Spider"})
        EXPECT_FALSE(speciesFigures(name)) << '"' << name << '"';
}

}  // namespace
}  // namespace st
