#pragma once
// The look of the desktop's house advertisement: one of the maker's other
// games on a card over the whole screen, a store button, and in the top
// right corner a countdown that becomes the close control.
#include <string>

#include "platform/media/texture.h"

namespace st {

class Gui;

struct HouseAdCard {
    std::string title;
    std::string line;          // one sentence under the title
    TexturePtr picture;        // drawn cropped to the card's picture area
    std::string storeAddress;  // opened by the store button
};

struct HouseAdPresses {
    bool close = false;
    bool store = false;
};

// The texts of the controls, for whoever drives the card.
inline constexpr const char* kHouseAdCloseText = "CLOSE  \u00d7";
inline constexpr const char* kHouseAdStoreText = "SEE IT IN THE STORE";
inline constexpr const char* kHouseAdBadgeText = "AD";

// Draws the card in the GUI's current pass. Until `secondsToClose` has run
// out the corner shows "Close in N" and nothing closes the card.
HouseAdPresses drawHouseAdCard(Gui& gui, const HouseAdCard& card, double secondsToClose);

}  // namespace st
