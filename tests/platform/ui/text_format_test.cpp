/*
 * Pins down the exact text made by the number formatters and toUpper, mostly with tables of inputs
 * and expected strings. Two local clock helpers split seconds into minutes and seconds and feed
 * them to the formatters. Number styles come from a NumberLocale passed in by the caller, with
 * English style when none is given, and malformed patterns must throw std::invalid_argument.
 */
#include "platform/ui/text_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/engine/engine.h"

namespace st::test {
namespace {

// The round timer: seconds left rounded up, whole hours dropped.
std::string roundTimer(double secondsLeft) {
    // Rounding up before the split lets the carry reach the minutes: 59.2 becomes 60, then 1
    // minute and 0 seconds, "01:00".
    double n = std::ceil(secondsLeft);
    double seconds = std::floor(std::fmod(n, 60));
    // For 3725 seconds, 3725 / 60 is about 62.08, which modulo 60 leaves 2 minutes; with 5 seconds
    // left over that shows "02:05".
    double minutes = std::floor(std::fmod(n / 60, 60));
    return formatComposite("{0:00}:{1:00}", {minutes, seconds});
}

// The level clock: minutes without leading zeros in front of ":{1:00}".
std::string levelClock(float timer) {
    // Rounds down, unlike roundTimer: 179.5 gives 59 seconds and 2 minutes, "2:59".
    float seconds = std::floor(std::fmod(timer, 60.f));
    float minutes = std::floor(std::fmod(timer / 60.f, 60.f));
    // Minutes are passed again although the pattern skips them, because {1:00} needs the seconds
    // at index 1.
    return formatGeneral(minutes) + formatComposite(":{1:00}", {minutes, seconds});
}

TEST(TextFormat, TwoDigitFields) {
    struct Case {
        double left;
        const char* shown;
    } timers[] = {{300, "05:00"}, {59.2, "01:00"}, {0, "00:00"}, {3725, "02:05"}, {61, "01:01"}};
    for (const Case& c : timers) EXPECT_EQ(roundTimer(c.left), c.shown) << c.left;

    struct ClockCase {
        float left;
        const char* shown;
    } clocks[] = {{180, "3:00"}, {179.5f, "2:59"}, {7.9f, "0:07"}, {65.5f, "1:05"}};
    for (const ClockCase& c : clocks) EXPECT_EQ(levelClock(c.left), c.shown) << c.left;

    EXPECT_EQ(formatComposite("{0:00}", {123}), "123");  // wider values are not cut
    EXPECT_EQ(formatComposite("{0:000}", {7}), "007");
    EXPECT_EQ(formatComposite("{0:00}", {4.5}), "05");  // halves round away from zero
    EXPECT_EQ(formatComposite("{0:00}", {-3}), "-03");
}

TEST(TextFormat, GeneralFormatIsTheShortestForm) {
    struct Case {
        double value;
        const char* shown;
    } cases[] = {{20, "20"},
                 {-60, "-60"},
                 {19.5, "19.5"},
                 {100, "100"},
                 {-900, "-900"},
                 {0, "0"},
                 {8, "8"},
                 {0.25, "0.25"},
                 {1e15, "1E+15"},
                 {123456789012345, "123456789012345"},
                 {1e-5, "1E-05"},
                 {0.0001, "0.0001"},
                 {-2.5e20, "-2.5E+20"}};
    // Plain digits hold up to 15 digits and down to 0.0001. Beyond that comes an exponent with a
    // sign and at least two digits, as in 1E+15 and 1E-05.
    for (const Case& c : cases) EXPECT_EQ(formatGeneral(c.value), c.shown) << c.value;
    // Single-precision values print as the float they are, not its double expansion.
    EXPECT_EQ(formatGeneral(99.9f), "99.9");
    EXPECT_EQ(formatGeneral(100.f - 0.5f), "99.5");
    EXPECT_EQ(formatGeneral(-60.f), "-60");
    EXPECT_EQ("DMG2" + formatGeneral(8.f), "DMG28");
    EXPECT_EQ(formatComposite("{0}|{0:G}", {19.5}), "19.5|19.5");
}

TEST(TextFormat, DigitGroupingWithoutDecimals) {
    struct Case {
        double value;
        const char* shown;
    } cases[] = {{0, "0"},          {999, "999"},      {1000, "1,000"}, {1234567, "1,234,567"},
                 {-1234, "-1,234"}, {1234.5, "1,235"}, {-0.4, "0"}};
    // Halves round away from zero, so 1234.5 gives 1,235, and -0.4 loses its sign when it rounds
    // to 0.
    for (const Case& c : cases) EXPECT_EQ(formatGrouped(c.value), c.shown) << c.value;
    EXPECT_EQ("BEST SCORE: " + formatGrouped(25300), "BEST SCORE: 25,300");

    // The fields are the group separator, the group size and the decimal separator, so 1234.5 with
    // two decimals reads 1.234,50.
    NumberLocale german{".", 3, ","};
    EXPECT_EQ(formatGrouped(1234567, german), "1.234.567");
    EXPECT_EQ(formatNumber(1234.5, "N2", german), "1.234,50");
    EXPECT_EQ(formatComposite("{0:N1} pts", {1234.5}, german), "1.234,5 pts");
    // The system's separator differs between machines, so the test can ask no more than that there
    // is one.
    EXPECT_FALSE(NumberLocale::fromSystem().groupSeparator.empty());
}

TEST(TextFormat, EachEngineKeepsItsOwnNumberStyle) {
    Engine english;
    Engine spaced;
    spaced.settings().numberLocale = {"\xC2\xA0", 3, ","};  // a no-break space, as some locales group
    // The literal is split because a hex escape takes in every hex digit that follows: \xA0234
    // would be read as one escape.
    EXPECT_EQ(formatGrouped(1234567, spaced.settings().numberLocale),
              "1\xC2\xA0"
              "234\xC2\xA0"
              "567");
    EXPECT_EQ(formatGrouped(1234567, english.settings().numberLocale), "1,234,567");
    EXPECT_EQ(formatGrouped(1234567), "1,234,567") << "no locale: English style";
}

TEST(TextFormat, OtherNumberFormats) {
    EXPECT_EQ(formatNumber(29.4, "F0"), "29");
    // The double nearest 2.675 lies slightly below it, so rounding its exact binary value would
    // give 2.67; the formatter has to round the decimal form.
    EXPECT_EQ(formatNumber(2.675, "F2"), "2.68");
    EXPECT_EQ(formatNumber(0.5, "F1"), "0.5");
    EXPECT_EQ(formatNumber(42, "D5"), "00042");
    // N without a digit count means two decimals.
    EXPECT_EQ(formatNumber(1234.567, "N"), "1,234.57");
    // Doubled braces stand for literal ones, so the outer pairs become { and } around the
    // formatted 1.
    EXPECT_EQ(formatComposite("{{{0}}}", {1}), "{1}");
}

TEST(TextFormat, BadPatternsThrow) {
    // In order: an index past the single argument, an unclosed field, a stray closing brace, a
    // non-numeric index, an unknown format letter and text after the precision.
    for (const char* bad : {"{1}", "{0", "x}", "{a}", "{0:Q}", "{0:N2x}"})
        EXPECT_THROW(formatComposite(bad, {1}), std::invalid_argument) << bad;
}

TEST(TextFormat, UpperCase) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"araneus", "ARANEUS"}, {"Skull spider", "SKULL SPIDER"}, {"ведущий игрок", "ВЕДУЩИЙ ИГРОК"},
        {"ёжик", "ЁЖИК"},       {"currículum", "CURRÍCULUM"},     {"ÿ ł ı", "Ÿ Ł I"},
        {"ωmega ς", "ΩMEGA Σ"}, {"ß 3X145", "ß 3X145"},           {"", ""},
    };
    // Letters may change their byte length, as when the two-byte ı becomes I, while ß stays
    // because it has no one-letter capital in common use.
    for (const Case& c : cases) EXPECT_EQ(toUpper(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace st::test
