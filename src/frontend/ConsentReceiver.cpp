/*
 * Turns one consent answer into two stored flags written together as opposites, so a later answer
 * replaces both: true stores 1 and 0, false 0 and 1.
 */
#include "frontend/ConsentReceiver.h"

#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"

namespace st {

void ConsentReceiver::awake() {
    onMessage("start", [this](const MessageArgs& args) { remember(messageArg<bool>(args, 0)); });
}

void ConsentReceiver::remember(bool luminati) {
    PreferenceStore& prefs = engine().prefs();
    writePref(prefs, keys::kConsentLuminati, luminati ? 1 : 0);
    writePref(prefs, keys::kConsentAds, luminati ? 0 : 1);
}

}  // namespace st
