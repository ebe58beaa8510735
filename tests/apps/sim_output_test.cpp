// The runner's JSON numbers: the shortest decimal that reads back as the
// stored 32-bit value, for preferences and game time alike.
#include "sim_output.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace st::sim {
namespace {

// Floats go through the runner's JSON helpers and the printed text is checked, first for chosen
// values and then by reading random ones back bit for bit. The last two tests check the same
// shortening where it is used, in a log line's time and in the stored preferences.
TEST(SimOutput, FloatsPrintTheirShortestForm) {
    struct Case {
        const char* what;
        float value;
        const char* printed;
    };
    const Case cases[] = {
        {"a typed 0.442", 0.442f, "0.442"},
        {"0.142 + 0.3 added in 32 bits, one step above 0.442", 0.142f + 0.3f, "0.44200003"},
        {"a whole number", 3.0f, "3.0"},
        {"a half", 0.5f, "0.5"},
        {"the smallest step above 1", std::nextafter(1.0f, 2.0f), "1.0000001"},
        {"a large whole value", 16777216.0f, "16777216.0"},
        {"a tiny value", 1e-7f, "1e-07"},
        {"minus zero", -0.0f, "-0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(floatNumber(c.value).dump(), c.printed) << c.what;
}

TEST(SimOutput, EveryPrintedFloatReadsBackAsTheSame32Bits) {
    std::mt19937 bits(11);
    int checked = 0;
    while (checked < 20000) {
        float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits()));
        // JSON has no number for infinity or NaN; these are skipped uncounted, so 20000 finite
        // values are still checked.
        if (!std::isfinite(f)) continue;
        std::string text = floatNumber(f).dump();
        float back = std::strtof(text.c_str(), nullptr);
        // Bits are compared because 0.0 == -0.0 would hide a lost sign.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
        ++checked;
    }
}

TEST(SimOutput, GameTimeSummedFromFrameTimesPrintsWithoutTheirNoise) {
    // Sixty 1/60 s frames of 32 bits each, added up as the engine does.
    double t = 0;
    for (int i = 0; i < 60; ++i) t += static_cast<float>(1.0 / 60);
    ASSERT_NE(t, 1.0) << "the sum carries noise";
    LogLine line{LogLevel::Warning, "beat", t, 61};
    nlohmann::json j = logLineJson(line);
    // The 32-bit 1/60 is slightly too large, so the sum is about 1.00000005; floats just above 1
    // lie about 0.00000012 apart, so the nearest is 1.0.
    EXPECT_EQ(j["t"].dump(), "1.0");
    EXPECT_EQ(j["frame"], 61);
    EXPECT_EQ(j["log"], "beat");
    EXPECT_EQ(j["level"], "warning");
    EXPECT_FALSE(logLineJson(LogLine{LogLevel::Info, "x", 0, 1}).contains("level"));
}

TEST(SimOutput, PreferencesKeepTheirTypes) {
    auto prefs = openPreferenceStore(":memory:");
    prefs->setInt("level", 3);
    prefs->setFloat("xp", 0.142f + 0.3f);
    prefs->setFloat("SetSoundVolume", 0.8f);
    prefs->setString("PlayerName", "Pavel");
    nlohmann::json j = prefsJson(*prefs);
    // The JSON object sorts its keys by character code, capitals first, whatever the order they
    // were set in.
    EXPECT_EQ(j.dump(), R"({"prefs":{"PlayerName":"Pavel","SetSoundVolume":0.8,"level":3,"xp":0.44200003}})");
}

}  // namespace
}  // namespace st::sim
