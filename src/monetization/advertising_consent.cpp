#include "monetization/advertising_consent.h"

#include "platform/engine/engine.h"

namespace st {

bool advertisingConsented(Engine& engine) {
    const char* key = "consentAds";  // 1 yes, 0 no, as the main menu stores it
    return !engine.prefs().hasKey(key) || engine.prefs().getInt(key) != 0;
}

}  // namespace st
