#pragma once
// The desktop's video-ad service: a house advertisement for one of the
// maker's other games (see house_ad_card.h), drawn over everything. While it
// is up the game is held (time and input, see game_hold.h); the close
// control appears after a few seconds, and Escape or the control resumes the
// game as it was. The store button opens the game's page and leaves the
// card up.
//
// Like a network service it is ready only a while after initialization and
// after each advertisement, when it has "loaded" the next card, so the game
// never opens on an advertisement. The cards take turns.
#include <string>
#include <vector>

#include "platform/ads/video_ad_service.h"
#include "platform/desktop/game_hold.h"
#include "platform/desktop/house_ad_card.h"
#include "platform/imgui/gui.h"

namespace st {

struct HouseAdOptions {
    std::vector<HouseAdCard> cards;
    double closeAfterSeconds = 5;  // real seconds before the card can be closed
    double loadSeconds = 3;        // real seconds until the next card is ready
};

class HouseAdService : public VideoAdService {
public:
    HouseAdService(Engine& engine, HouseAdOptions options);

    bool isSupported() const override { return true; }
    bool isInitialized() const override { return initialized_; }
    void initialize(const std::string& gameId) override;
    bool isReady() const override;
    void show() override;

    bool showing() const { return showing_; }
    const HouseAdCard* shownCard() const { return showing_ ? &options_.cards[card_] : nullptr; }
    const GameHold& hold() const { return hold_; }
    // The card's GUI: its last pass's controls and what it drew.
    const Gui& gui() const { return gui_; }
    const DrawList& drawList() const { return gui_.drawList(); }

    void beforeGui(Engine& engine) override;
    void endFrame(Engine& engine) override;

private:
    double now() const;

    Engine& engine_;
    HouseAdOptions options_;
    Gui gui_;
    GameHold hold_;
    bool initialized_ = false;
    double readyAt_ = 0;
    bool showing_ = false;
    bool closing_ = false;
    double shownAt_ = 0;
    std::size_t card_ = 0;
};

}  // namespace st
