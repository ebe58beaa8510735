/*
 * Reads the stored consent answer: a missing key counts as yes, and so does any non-zero value.
 */
#include "monetization/advertising_consent.h"

#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"

namespace st {

bool advertisingConsented(Engine& engine) {
    const PreferenceStore& prefs = engine.prefs();
    return !hasPref(prefs, keys::kConsentAds) || readPref(prefs, keys::kConsentAds) != 0;
}

}  // namespace st
