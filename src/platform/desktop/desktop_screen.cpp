/*
 * Keeps the engine's settings in agreement with the real window. Mode requests go to the window
 * and the outcome is read back through windowChanged, while screenshot names queue up until the
 * frame system takes them.
 */
#include "platform/desktop/desktop_screen.h"

namespace st {

DesktopScreen::DesktopScreen(DesktopWindow& window) : Screen(window.displayModes()), window_(window) {
    fullScreen_ = window_.fullScreen();
    neverSleep_ = true;
}

void DesktopScreen::setNeverSleep(bool on) {
    Screen::setNeverSleep(on);
    window_.keepAwake(on);
}

void DesktopScreen::captureScreenshot(const std::string& fileName) {
    Screen::captureScreenshot(fileName);
    pending_.push_back(fileName);
}

std::vector<std::string> DesktopScreen::takePendingScreenshots() {
    std::vector<std::string> out;
    // Swapping with an empty list hands the names over and clears the queue at once, so each is
    // saved once.
    out.swap(pending_);
    return out;
}

void DesktopScreen::windowChanged(Engine& engine) {
    EngineSettings& s = engine.settings();
    window_.drawableSize(s.screenWidth, s.screenHeight);
    s.fullScreen = fullScreen_ = window_.fullScreen();
    resolutions_ = window_.displayModes();
}

void DesktopScreen::applyMode(Engine& engine, int width, int height, bool fullScreen) {
    std::string error;
    // A width or height of zero or less means no size was asked for, so only full screen is
    // switched.
    bool ok = width > 0 && height > 0 ? window_.setResolution(width, height, fullScreen, error)
                                      : window_.setFullScreen(fullScreen, error);
    if (!ok) engine.log().warning(error);
    // Read back even after a failure, so the settings hold what the window really has and not what
    // was requested.
    windowChanged(engine);
}

}  // namespace st
