/*
 * Keeps scripted flags and counters in step with each request.
 */
#include "platform/ads/recording_video_ads.h"

#include "platform/engine/log.h"

namespace st {

void RecordingVideoAds::initialize(const std::string& gameId) {
    // Recorded before the check, so refused identifiers are listed too.
    initializations_.push_back(gameId);
    if (supported_ && isVideoAdGameId(gameId)) initialized_ = true;
}

void RecordingVideoAds::show() {
    if (!isReady()) {
        ++emptyShows_;
        return;
    }
    ++shows_;
    // With refill off, later calls count as empty until setReady.
    loaded_ = refill_;
    if (log_) log_->info("video advertisement shown");
}

}  // namespace st
