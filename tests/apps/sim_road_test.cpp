// The single-player road through the headless runner, tapped as a player
// would: the loading screen, the menu, a town, its end or its pause menu,
// and back to the menu, which shows what the run stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_run.h"

namespace {

using st::test::runSimScene;
using st::test::SimRun;

// "12345" with commas every three digits.
std::string grouped(int value) {
    std::string digits = std::to_string(value), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

TEST(SimRoad, FromTheLoadingScreenThroughATownAndBackToTheMenu) {
    // Play, the second town, the stick forward once the countdown is over, an
    // attack every 2 s, and the game-over panel's button when the clock is out.
    std::string script = "0.5 tap PlayButton\n3 tap Level2\n6.2 axis forward 1\n";
    for (int t = 7; t < 186; t += 2) script += std::to_string(t) + " key Space\n";
    script += "190 tap MenuButton\n";
    SimRun r = runSimScene("loading", "--seconds 192 --dump-labels", script);
    ASSERT_EQ(r.exitCode, 0) << r.all;
    EXPECT_EQ(r.scenes, (std::vector<std::string>{"menu", "Hra 2", "menu"})) << r.all;
    EXPECT_EQ(r.all.find("nothing shown to tap"), std::string::npos) << r.all;

    const int best = r.prefs.at("skore").get<int>();
    const int level = r.prefs.at("level").get<int>();
    EXPECT_GT(best, 0) << "attacking along the street scores";
    EXPECT_EQ(level, 1) << "one run of experience does not fill the bar";
    EXPECT_EQ(r.prefs.at("single"), 1);
    EXPECT_EQ(r.prefs.at("selectedDino"), 0);
    const double xp = r.prefs.at("xp").get<double>();
    EXPECT_GE(xp, 0.1 - 1e-5);
    EXPECT_LE(xp, 0.499 + 1e-5);
    EXPECT_EQ(r.prefs.at("ad"), 0);
    EXPECT_EQ(r.prefs.at("language"), 0);
    // The menu again, with what the run stored.
    EXPECT_EQ(r.labels.at("MenuCanvas/PlayerCard/Level"), "LEVEL: " + std::to_string(level));
    EXPECT_EQ(r.labels.at("MenuCanvas/PlayerCard/BestScore/Text"), "BEST SCORE: " + grouped(best));
}

TEST(SimRoad, TheChosenSpeciesIsTheOneThatPlays) {
    const std::string script = "0.5 tap PlayButton\n3 tap NextButton\n3.5 tap Level1\n";
    SimRun r = runSimScene("loading", "--seconds 10 --dump-labels", script);
    ASSERT_EQ(r.exitCode, 0) << r.all;
    EXPECT_EQ(r.scenes, (std::vector<std::string>{"menu", "Hra"}));
    EXPECT_EQ(r.prefs.at("selectedDino"), 1);
    // Its clock runs after the 3-2-1; the first species' stays at the start.
    EXPECT_NE(r.labels.at("UI spider_02_Prefab/Clock"), "3:00");
    EXPECT_EQ(r.labels.at("UI spider_01_Prefab/Clock"), "3:00");
}

TEST(SimRoad, EscapePausesTheTownAndItsMenuButtonLeadsBackToAMenuThatRuns) {
    // The pause holds the game's time; the menu must run again for its camera move to end.
    const std::string script =
        "0.5 tap PlayButton\n3 tap Level3\n9 key Escape\n10 tap MenuButton\n11 tap PlayButton\n14 tap Level6\n";
    SimRun r = runSimScene("loading", "--seconds 16", script);
    ASSERT_EQ(r.exitCode, 0) << r.all;
    EXPECT_EQ(r.scenes, (std::vector<std::string>{"menu", "Hra 3", "menu", "Hra 6"})) << r.all;
    EXPECT_EQ(r.prefs.at("skore"), 0) << "a level left early stores no result";
}

TEST(SimRoad, ALockedSpeciesCannotBeTakenIntoATown) {
    // The third species needs level 2: its town buttons are hidden.
    const std::string script = "0.5 tap PlayButton\n3 tap NextButton\n3.2 tap NextButton\n3.5 tap Level1\n";
    SimRun r = runSimScene("loading", "--seconds 5 --dump-labels", script);
    ASSERT_EQ(r.exitCode, 0) << r.all;
    EXPECT_EQ(r.scenes, (std::vector<std::string>{"menu"}));
    EXPECT_NE(r.all.find("nothing shown to tap named 'Level1'"), std::string::npos) << r.all;
    EXPECT_EQ(r.labels.at("MenuCanvas/SelectionLeft/UnlockHint/LevelRequirement/Requirement"), "LEVEL REQ: 2");
    EXPECT_EQ(r.prefs.at("selectedDino"), 2);
}

}  // namespace
