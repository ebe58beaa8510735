/*
 * Raises the stored best score when it is beaten, then adds the level's gain to the experience
 * fraction and carries a full 1 into the player level.
 */
#include "core/level_results.h"

#include "core/keys/preference_keys.h"
#include "platform/prefs/preference_store.h"

namespace st {

int storeLevelResults(PreferenceStore& prefs, int konecnySkore, int gain) {
    if (readPref(prefs, keys::kSkore) < konecnySkore) writePref(prefs, keys::kSkore, konecnySkore);
    const float f = readPref(prefs, keys::kXp) + gain * 0.001f;
    if (f >= 1.0f) {
        // The surplus is kept: 0.9 stored and a gain of 300 leave about 0.2.
        writePref(prefs, keys::kXp, f - 1.0f);
        writePref(prefs, keys::kLevel, readPref(prefs, keys::kLevel) + 1);
    } else {
        writePref(prefs, keys::kXp, f);
    }
    return readPref(prefs, keys::kSkore);
}

}  // namespace st
