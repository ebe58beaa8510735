// The first level played through the headless runner: a whole single-player
// run stores its results, taps reach the on-screen buttons, and the label
// texts come out before the preferences.
#include <gtest/gtest.h>

#include <string>

#include "sim_run.h"

namespace {

using LevelRun = st::test::SimRun;

LevelRun runLevel(const std::string& args, const std::string& script = "") {
    return st::test::runSimScene("Hra", args, script);
}

constexpr const char* kUi = "UI spider_01_Prefab/";  // selectedDino 0

// Stick forward from the end of the countdown, an attack every 2 s.
std::string runAndAttack() {
    std::string s = "3.1 axis forward 1\n";
    for (int t = 4; t < 183; t += 2) s += std::to_string(t) + " key Space\n";
    return s;
}

TEST(SimLevel, AWholeLevelStoresBestScoreExperienceAndLevel) {
    LevelRun r = runLevel("--seconds 185 --set single=i:1 --set level=i:4 --set xp=f:0.95 --set skore=i:0 --dump-labels",
                          runAndAttack());
    ASSERT_EQ(r.exitCode, 0) << r.all;
    ASSERT_TRUE(r.labelsBeforePrefs) << r.all;
    const int best = r.prefs.at("skore").get<int>();
    EXPECT_GT(best, 0) << "the run along the props scores";
    EXPECT_EQ(r.labels.at(std::string(kUi) + "GameOver/Score"), "SCORE " + std::to_string(best));
    // A combo still open at the end is committed to the total label only.
    EXPECT_GE(std::stoi(r.labels.at(std::string(kUi) + "TotalPanel/Total").get<std::string>()), best);
    EXPECT_EQ(r.labels.at(std::string(kUi) + "Clock"), "0:00");
    EXPECT_EQ(r.prefs.at("level"), 5);
    const double xp = r.prefs.at("xp").get<double>();
    EXPECT_GE(xp, 0.05 - 1e-5);
    EXPECT_LE(xp, 0.449 + 1e-5);
    EXPECT_EQ(r.prefs.at("utok"), 0);
}

TEST(SimLevel, StandingStillKeepsTheBestAndTheLevel) {
    LevelRun r = runLevel("--seconds 185 --set single=i:1 --set level=i:2 --set xp=f:0.2 --set skore=i:500");
    ASSERT_EQ(r.exitCode, 0) << r.all;
    EXPECT_EQ(r.prefs.at("skore"), 500);
    EXPECT_EQ(r.prefs.at("level"), 2);
    const double xp = r.prefs.at("xp").get<double>();
    EXPECT_GE(xp, 0.3 - 1e-5);
    EXPECT_LE(xp, 0.699 + 1e-5);
}

TEST(SimLevel, TheChosenSpeciesPlaysAndTheOthersStayOff) {
    LevelRun r = runLevel("--seconds 5 --set single=i:1 --set selectedDino=i:3 --dump-labels");
    ASSERT_EQ(r.exitCode, 0) << r.all;
    EXPECT_EQ(r.labels.at("UI Tarantula/Clock"), "2:58");
    EXPECT_EQ(r.labels.at("UI Tarantula/Countdown"), "1");
    EXPECT_EQ(r.labels.at(std::string(kUi) + "Clock"), "3:00");
    EXPECT_EQ(r.labels.at(std::string(kUi) + "Countdown"), "3");
}

TEST(SimLevel, TapsReachButtonsByObjectNameAndByText) {
    // Paused from 5 s to 7 s: the clock that started at 3 s has run 5 s of 10.
    LevelRun paused = runLevel("--seconds 10 --set single=i:1 --dump-labels", "5 tap PauseButton\n7 tap RESUME\n");
    ASSERT_EQ(paused.exitCode, 0) << paused.all;
    EXPECT_EQ(paused.labels.at(std::string(kUi) + "Clock"), "2:55") << paused.all;
    LevelRun stillPaused = runLevel("--seconds 10 --set single=i:1 --dump-labels", "5 tap PauseButton\n");
    EXPECT_EQ(stillPaused.labels.at(std::string(kUi) + "Clock"), "2:58");
    LevelRun running = runLevel("--seconds 10 --set single=i:1 --dump-labels");
    EXPECT_EQ(running.labels.at(std::string(kUi) + "Clock"), "2:53");
}

TEST(SimLevel, TapOnTheAttackButtonAttacks) {
    // The spider lunges from its start into the first crate, which scores.
    LevelRun r = runLevel("--seconds 9 --set single=i:1 --dump-labels", "4 tap AttackButton\n");
    ASSERT_EQ(r.exitCode, 0) << r.all;
    EXPECT_NE(r.labels.at(std::string(kUi) + "TotalPanel/Total"), "0") << r.all;
    LevelRun idle = runLevel("--seconds 9 --set single=i:1 --dump-labels");
    EXPECT_EQ(idle.labels.at(std::string(kUi) + "TotalPanel/Total"), "0");
}

TEST(SimLevel, TapOnNothingShownIsLoggedAndTheRunGoesOn) {
    // The pause panel's button is hidden until the game pauses.
    LevelRun r = runLevel("--seconds 2 --set single=i:1", "1 tap ResumeButton\n1.5 tap Nowhere\n");
    ASSERT_EQ(r.exitCode, 0) << r.all;
    EXPECT_NE(r.all.find("script line 1: nothing shown to tap named 'ResumeButton'"), std::string::npos) << r.all;
    EXPECT_NE(r.all.find("script line 2: nothing shown to tap named 'Nowhere'"), std::string::npos) << r.all;
    EXPECT_TRUE(r.prefs.contains("single")) << "the prefs line stays last";
}

}  // namespace
