#pragma once
// Whatever shows full-screen advertisements between stretches of play. The
// advertising manager implements it; a level finds it by type and may find
// none.
#include "platform/engine/component.h"

namespace st {

class InterstitialAds : public Component {
public:
    // Shows an advertisement if one is ready and none was shown too recently.
    virtual void showInterstitialAd() = 0;
};

}  // namespace st
