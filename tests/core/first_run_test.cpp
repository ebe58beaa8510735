/*
 * Runs the first-start initialisation on in-memory preference stores and checks what it writes to
 * an empty store, to a used one and to one that has lost a key.
 */
#include <gtest/gtest.h>

#include <map>

#include "core/first_run.h"
#include "core/keys/preference_keys.h"
#include "platform/prefs/preference_store.h"

namespace st {
namespace {

// Flattens the store into text with a type prefix, so that an int 0 ("i:0") and a float 0
// ("f:0.000000") compare as different.
std::map<std::string, std::string> snapshot(PreferenceStore& p) {
    std::map<std::string, std::string> out;
    for (auto& e : p.entries()) {
        switch (e.type) {
            case PrefType::Int: out[e.key] = "i:" + std::to_string(e.intValue); break;
            case PrefType::Float: out[e.key] = "f:" + std::to_string(e.floatValue); break;
            case PrefType::String: out[e.key] = "s:" + e.stringValue; break;
        }
    }
    return out;
}

TEST(FirstRun, FreshInstallGetsExactlyTheFirstRunKeys) {
    auto prefs = openPreferenceStore(":memory:");
    initialiseFirstRun(*prefs);
    std::map<std::string, std::string> expected = {
        {"SetSoundVolume", "f:1.000000"}, {"ad", "i:0"},         {"showToast", "i:0"},
        {"remindValue", "i:0"},           {"skore", "i:0"},      {"SetQualityLevel", "f:0.000000"},
        {"level", "i:1"},                 {"xp", "f:0.000000"},  {"selectedDino", "i:0"},
        {"single", "i:1"},                {"language", "i:0"},
    };
    // Comparing whole maps also catches a key too many or one stored with the wrong type.
    EXPECT_EQ(snapshot(*prefs), expected);
}

TEST(FirstRun, LaterStartsKeepProgressAndOnlyResetLanguage) {
    auto prefs = openPreferenceStore(":memory:");
    initialiseFirstRun(*prefs);
    writePref(*prefs, keys::kSkore, 4200);
    writePref(*prefs, keys::kSingle, 0);
    writePref(*prefs, keys::kSetSoundVolume, 0.3f);
    writePref(*prefs, keys::kLanguage, 1);
    // The second call finds the store already set up: score, mode and volume survive, and only the
    // language goes from 1 back to 0.
    initialiseFirstRun(*prefs);
    EXPECT_EQ(readPref(*prefs, keys::kSkore), 4200);
    EXPECT_EQ(readPref(*prefs, keys::kSingle), 0);
    EXPECT_FLOAT_EQ(readPref(*prefs, keys::kSetSoundVolume), 0.3f);
    EXPECT_EQ(readPref(*prefs, keys::kLanguage), 0);
}

// The existing "ad" key marks the store as used, so "level" is not written again and reads as the
// default 0. "single" has a check of its own and is still filled with 1.
TEST(FirstRun, PartlyLostStoreIsNotRepairedBeyondTheChecks) {
    auto prefs = openPreferenceStore(":memory:");
    writePref(*prefs, keys::kAd, 0);  // an old store that lost "level"
    initialiseFirstRun(*prefs);
    EXPECT_FALSE(hasPref(*prefs, keys::kLevel));
    EXPECT_EQ(readPref(*prefs, keys::kLevel), 0);
    EXPECT_EQ(readPref(*prefs, keys::kSingle), 1);
}

}  // namespace
}  // namespace st
