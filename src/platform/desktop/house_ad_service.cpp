/*
 * Runs the advertisement as a small state machine spread over the frame. show() only marks a card
 * as up; beforeGui() draws it and notes a wish to close, and endFrame() begins, keeps and ends the
 * hold on the game, then moves on to the next card. The waits are all measured on the engine's
 * unscaled clock.
 */
#include "platform/desktop/house_ad_service.h"

#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/store/address_opener.h"

namespace st {

HouseAdService::HouseAdService(Engine& engine, HouseAdOptions options)
    : engine_(engine), options_(std::move(options)) {}

double HouseAdService::now() const { return engine_.time().unscaledTime; }

// A rejected identifier leaves the service uninitialized, so a later call with a good one still
// works. After success further calls return at once and cannot push readyAt_ back.
void HouseAdService::initialize(const std::string& gameId) {
    if (initialized_) return;
    if (!isVideoAdGameId(gameId)) {
        engine_.log().warning("video ads: '" + gameId + "' is not a game identifier (seven digits); none will show");
        return;
    }
    initialized_ = true;
    readyAt_ = now() + options_.loadSeconds;
}

bool HouseAdService::isReady() const {
    return initialized_ && !showing_ && !options_.cards.empty() && now() >= readyAt_;
}

void HouseAdService::show() {
    if (!isReady()) return;
    showing_ = true;
    closing_ = false;
    shownAt_ = now();
    engine_.log().info("video ad: " + options_.cards[card_].title);
}

void HouseAdService::beforeGui(Engine& engine) {
    if (!showing_) return;
    const Input& input = engine.input();
    GuiInput in;
    in.screenWidth = static_cast<float>(engine.settings().screenWidth);
    in.screenHeight = static_cast<float>(engine.settings().screenHeight);
    in.pointer = input.unblockedPointer();
    in.deltaTime = engine.time().unscaledDeltaTime;
    gui_.beginPass(in);
    // Zero or less means the card may be closed; the close button and Escape both depend on this
    // one value.
    const double toClose = options_.closeAfterSeconds - (now() - shownAt_);
    const HouseAdCard& card = options_.cards[card_];
    HouseAdPresses pressed = drawHouseAdCard(gui_, card, toClose);
    gui_.endPass();
    if (pressed.store) openAddress(engine, card.storeAddress, "video ad " + card.title);
    if (pressed.close || (toClose <= 0 && input.unblockedKeyDown(Key::Escape))) closing_ = true;
}

void HouseAdService::endFrame(Engine& engine) {
    if (!showing_) return;
    if (!hold_.holding()) {
        // Begun at the end of the frame that asked, so whatever that frame
        // still did (a pause right after asking) is part of what resumes.
        hold_.begin(engine);
        return;
    }
    if (!closing_) {
        hold_.keep(engine);
        return;
    }
    hold_.end(engine);
    showing_ = false;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", now() - shownAt_);
    engine.log().info("video ad closed after " + std::string(seconds) + " s");
    // With three cards the index runs 0, 1, 2, 0. The divisor cannot be zero, because isReady()
    // refuses an empty list and show() then never sets showing_.
    card_ = (card_ + 1) % options_.cards.size();
    readyAt_ = now() + options_.loadSeconds;
}

}  // namespace st
