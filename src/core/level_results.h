#pragma once
// What the end of a single-player level stores: the best score, the
// experience fraction and the player level.
namespace st {

class PreferenceStore;

// `gain` is the experience drawn for this level, 100 to 499 thousandths.
// Returns the best score now stored.
int storeLevelResults(PreferenceStore& prefs, int konecnySkore, int gain);

}  // namespace st
