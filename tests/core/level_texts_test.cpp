/*
 * Pins the exact strings for the level clock, the combo and the final score by passing plain
 * numbers to the text functions.
 */
#include "core/level_texts.h"

#include <gtest/gtest.h>

namespace st {
namespace {

TEST(ClockLabelText, MinutesAndTwoDigitSeconds) {
    struct Case {
        float timer;
        const char* text;
    };
    // Fractions are cut, not rounded: 179.99 still reads 2:59 and 0.4 reads 0:00.
    const Case cases[] = {
        {180.0f, "3:00"}, {179.99f, "2:59"}, {65.5f, "1:05"}, {60.0f, "1:00"},
        {59.999f, "0:59"}, {7.2f, "0:07"}, {0.4f, "0:00"}, {0.0f, "0:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(clockLabelText(c.timer), c.text) << c.timer;
}

TEST(ComboLabelText, MultiplierThenPointsWithoutSpaces) {
    EXPECT_EQ(comboLabelText(3, 145), "3X145");
    EXPECT_EQ(comboLabelText(1, 0), "1X0");
}

TEST(GameOverScoreText, ScoreWordThenBest) { EXPECT_EQ(gameOverScoreText(1234), "SCORE 1234"); }

}  // namespace
}  // namespace st
