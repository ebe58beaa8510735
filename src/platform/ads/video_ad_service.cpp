/*
 * Finds the installed service by its type and checks identifiers by form alone.
 */
#include "platform/ads/video_ad_service.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace st {

VideoAdService* findVideoAds(Engine& engine) { return engine.findSystem<VideoAdService>(); }

bool isVideoAdGameId(const std::string& gameId) {
    // Comparing against '0' and '9' directly avoids any dependence on locale.
    return gameId.size() == 7 && std::all_of(gameId.begin(), gameId.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace st
