/*
 * Checks how a finished level is folded into the saved progress. The tests share a fixture that
 * gives them a fresh in-memory store, call storeLevelResults and read the keys back. The third
 * argument adds a thousandth of experience per point, and the second competes for the best score,
 * which the call returns.
 */
#include "core/level_results.h"

#include <gtest/gtest.h>

#include "core/keys/preference_keys.h"
#include "platform/prefs/preference_store.h"

namespace st {
namespace {

class LevelResults : public ::testing::Test {
protected:
    std::unique_ptr<PreferenceStore> prefs = openPreferenceStore(":memory:");
};

TEST_F(LevelResults, ExperienceWrapsIntoTheNextLevel) {
    writePref(*prefs, keys::kXp, 0.95f);
    writePref(*prefs, keys::kLevel, 4);
    // 0.95 + 300 / 1000 = 1.25, so the whole part becomes one level and 0.25 stays.
    storeLevelResults(*prefs, 0, 300);
    EXPECT_NEAR(readPref(*prefs, keys::kXp), 0.25f, 1e-5);
    EXPECT_EQ(readPref(*prefs, keys::kLevel), 5);
}

TEST_F(LevelResults, ExperienceBelowOneKeepsTheLevel) {
    writePref(*prefs, keys::kXp, 0.2f);
    writePref(*prefs, keys::kLevel, 4);
    storeLevelResults(*prefs, 0, 300);
    EXPECT_NEAR(readPref(*prefs, keys::kXp), 0.5f, 1e-5);
    EXPECT_EQ(readPref(*prefs, keys::kLevel), 4);
}

TEST_F(LevelResults, ExactlyOneWrapsToZero) {
    writePref(*prefs, keys::kXp, 0.5f);
    writePref(*prefs, keys::kLevel, 1);
    // 0.5 + 0.5 lands on the boundary, which already belongs to the next level.
    storeLevelResults(*prefs, 0, 500);
    EXPECT_NEAR(readPref(*prefs, keys::kXp), 0.0f, 1e-5);
    EXPECT_EQ(readPref(*prefs, keys::kLevel), 2);
}

TEST_F(LevelResults, BestScoreOnlyRises) {
    writePref(*prefs, keys::kSkore, 500);
    // The stored 500 beats 300, so the kept best comes back, not the score just played.
    EXPECT_EQ(storeLevelResults(*prefs, 300, 100), 500);
    EXPECT_EQ(readPref(*prefs, keys::kSkore), 500);
    EXPECT_EQ(storeLevelResults(*prefs, 800, 100), 800);
    EXPECT_EQ(readPref(*prefs, keys::kSkore), 800);
}

TEST_F(LevelResults, MissingKeysReadAsZero) {
    // A store that lost its progress: level 0 rises to 1 only on a wrap.
    EXPECT_EQ(storeLevelResults(*prefs, 10, 499), 10);
    EXPECT_NEAR(readPref(*prefs, keys::kXp), 0.499f, 1e-5);
    EXPECT_EQ(readPref(*prefs, keys::kLevel), 0);
}

}  // namespace
}  // namespace st
