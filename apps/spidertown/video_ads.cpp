/*
 * Chooses the engine's video-ad system at installation: a NoVideoAds when either switch is off,
 * otherwise a HouseAdService that takes over a list with one card per sibling game.
 */
#include "video_ads.h"

#include <memory>

#include "content/sibling_games.h"
#include "monetization/store_page.h"
#include "platform/desktop/house_ad_service.h"
#include "platform/engine/engine.h"
#include "settings/build_settings.h"

namespace st::app {

void installVideoAds(Engine& engine, bool wanted) {
    if (!wanted || !build::kVideoAds) {
        engine.addSystem(std::make_unique<NoVideoAds>());
        return;
    }
    HouseAdOptions options;
    const auto& games = siblingGames();
    // The same index picks the game and its picture, so siblingPicture must follow the order of
    // siblingGames().
    for (int i = 0; i < static_cast<int>(games.size()); ++i)
        options.cards.push_back({games[i].name, games[i].line, siblingPicture(i, 768), storePageAddress(games[i].storeId)});
    engine.addSystem(std::make_unique<HouseAdService>(engine, std::move(options)));
}

}  // namespace st::app
