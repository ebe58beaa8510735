#include "core/level_results.h"

#include "core/preference_keys.h"
#include "platform/prefs/preference_store.h"

namespace st {

int storeLevelResults(PreferenceStore& prefs, int konecnySkore, int gain) {
    if (prefs.getInt(keys::kSkore) < konecnySkore) prefs.setInt(keys::kSkore, konecnySkore);
    const float f = prefs.getFloat(keys::kXp) + gain * 0.001f;
    if (f >= 1.0f) {
        prefs.setFloat(keys::kXp, f - 1.0f);
        prefs.setInt(keys::kLevel, prefs.getInt(keys::kLevel) + 1);
    } else {
        prefs.setFloat(keys::kXp, f);
    }
    return prefs.getInt(keys::kSkore);
}

}  // namespace st
