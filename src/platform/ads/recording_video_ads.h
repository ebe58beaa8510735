#pragma once
// The video-ad service of tests and the headless runner: it shows nothing,
// remembers what it was asked, and is supported and ready as scripted.
// Initialization takes any identifier of the service's form; a show writes
// the log line "video advertisement shown" and uses the advertisement up
// until `setReady` (or `refillAfterShow`) makes the next one ready.
#include <string>
#include <vector>

#include "platform/ads/video_ad_service.h"

namespace st {

class Log;

class RecordingVideoAds : public VideoAdService {
public:
    explicit RecordingVideoAds(Log* log = nullptr) : log_(log) {}

    // --- scripting ---
    void setSupported(bool on) { supported_ = on; }
    // Whether an advertisement is loaded; it only counts once initialized.
    void setReady(bool on) { loaded_ = on; }
    // The next advertisement loads as soon as one is shown.
    void refillAfterShow(bool on) { refill_ = on; }

    // --- the service ---
    bool isSupported() const override { return supported_; }
    bool isInitialized() const override { return initialized_; }
    void initialize(const std::string& gameId) override;
    bool isReady() const override { return supported_ && initialized_ && loaded_; }
    void show() override;

    // --- what was asked ---
    const std::vector<std::string>& initializations() const { return initializations_; }
    int shows() const { return shows_; }
    // Shows asked for while nothing was ready (they showed nothing).
    int emptyShows() const { return emptyShows_; }

private:
    Log* log_;
    bool supported_ = true;
    bool initialized_ = false;
    bool loaded_ = true;
    bool refill_ = true;
    std::vector<std::string> initializations_;
    int shows_ = 0;
    int emptyShows_ = 0;
};

}  // namespace st
