#pragma once
// The display as the game sees it: the resolutions it offers, the full-screen
// flag, keeping the screen awake, and screenshots. Mode changes take effect
// at the end of the frame, so the full-screen flag still reads its old value
// in the frame that changed it. This base keeps the requests in the engine
// settings and remembers the screenshots asked for, which is all a headless
// run needs; a desktop window carries them out for real.
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/engine_system.h"

namespace st {

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;  // Hz, 0 when unknown
    bool operator==(const Resolution&) const = default;
};

class Screen : public EngineSystem {
public:
    Screen() : resolutions_{{800, 600, 60}, {1024, 768, 60}, {1280, 720, 60}, {1920, 1080, 60}} {}
    explicit Screen(std::vector<Resolution> offered) : resolutions_(std::move(offered)) {}

    // The display's modes, smallest first.
    const std::vector<Resolution>& resolutions() const { return resolutions_; }
    // For a headless screen: the modes it claims to offer.
    void setResolutions(std::vector<Resolution> offered) { resolutions_ = std::move(offered); }

    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool on) {
        pending_ = true;
        pendingFullScreen_ = on;
    }
    void setResolution(int width, int height, bool fullScreen) {
        pending_ = true;
        pendingWidth_ = width;
        pendingHeight_ = height;
        pendingFullScreen_ = fullScreen;
    }

    bool neverSleep() const { return neverSleep_; }
    virtual void setNeverSleep(bool on) { neverSleep_ = on; }

    // Saves the finished frame as a PNG named `fileName` in the screenshot
    // folder (an absolute path is used as it is).
    virtual void captureScreenshot(const std::string& fileName) { screenshots_.push_back(fileName); }
    // The names asked for so far, in order.
    const std::vector<std::string>& screenshots() const { return screenshots_; }

    void endFrame(Engine& engine) override {
        if (!pending_) return;
        pending_ = false;
        int w = pendingWidth_, h = pendingHeight_;
        pendingWidth_ = pendingHeight_ = 0;
        applyMode(engine, w, h, pendingFullScreen_);
    }

protected:
    // Carries out a mode change; a width and height of 0 keep the size. The
    // base only notes it in the settings.
    virtual void applyMode(Engine& engine, int width, int height, bool fullScreen) {
        EngineSettings& s = engine.settings();
        if (width > 0 && height > 0) {
            s.screenWidth = width;
            s.screenHeight = height;
        }
        s.fullScreen = fullScreen_ = fullScreen;
    }

    std::vector<Resolution> resolutions_;
    bool fullScreen_ = false;
    bool neverSleep_ = false;

private:
    bool pending_ = false;
    bool pendingFullScreen_ = false;
    int pendingWidth_ = 0;
    int pendingHeight_ = 0;
    std::vector<std::string> screenshots_;
};

}  // namespace st
