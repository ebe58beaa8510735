#include "core/first_run.h"

#include "core/preference_keys.h"
#include "platform/prefs/preference_store.h"

namespace st {

void initialiseFirstRun(PreferenceStore& prefs) {
    using namespace keys;
    if (!prefs.hasKey(kSetSoundVolume)) prefs.setFloat(kSetSoundVolume, 1.0f);
    if (!prefs.hasKey(kAd)) {
        prefs.setInt(kAd, 0);
        prefs.setInt(kShowToast, 0);
        prefs.setInt(kRemindValue, 0);
        prefs.setInt(kSkore, 0);
        prefs.setFloat(kSetQualityLevel, 0.0f);
        prefs.setInt(kLevel, 1);
        prefs.setFloat(kXp, 0.0f);
        prefs.setInt(kSelectedDino, 0);
    }
    if (!prefs.hasKey(kSingle)) prefs.setInt(kSingle, 1);
    prefs.setInt(kLanguage, 0);
}

}  // namespace st
