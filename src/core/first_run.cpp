/*
 * Writes starting values for missing preferences, leaving stored progress alone.
 */
#include "core/first_run.h"

#include "core/keys/preference_keys.h"
#include "platform/prefs/preference_store.h"

namespace st {

void initialiseFirstRun(PreferenceStore& prefs) {
    using namespace keys;
    if (!hasPref(prefs, kSetSoundVolume)) writePref(prefs, kSetSoundVolume, 1.0f);
    // This one key guards the whole group, so progress is not reset on later runs.
    if (!hasPref(prefs, kAd)) {
        writePref(prefs, kAd, 0);
        writePref(prefs, kShowToast, 0);
        writePref(prefs, kRemindValue, 0);
        writePref(prefs, kSkore, 0);
        writePref(prefs, kSetQualityLevel, 0.0f);
        writePref(prefs, kLevel, 1);
        writePref(prefs, kXp, 0.0f);
        writePref(prefs, kSelectedDino, 0);
    }
    if (!hasPref(prefs, kSingle)) writePref(prefs, kSingle, 1);
    // Written on every call, so a stored language does not survive it.
    writePref(prefs, kLanguage, 0);
}

}  // namespace st
