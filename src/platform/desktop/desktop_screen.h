#pragma once
// The engine's screen carried out on the desktop window: its display's
// modes, full screen and resolution changes at the end of the frame, keeping
// the screen awake, and screenshots, which the renderer saves once the frame
// is complete.
#include <string>
#include <vector>

#include "platform/desktop/desktop_window.h"
#include "platform/engine/screen.h"

namespace st {

class DesktopScreen : public Screen {
public:
    explicit DesktopScreen(DesktopWindow& window);

    void setNeverSleep(bool on) override;
    void captureScreenshot(const std::string& fileName) override;
    // The screenshots asked for since the last call.
    std::vector<std::string> takePendingScreenshots();

    // The window changed under us (resized by the user, moved to a display).
    void windowChanged(Engine& engine);

protected:
    void applyMode(Engine& engine, int width, int height, bool fullScreen) override;

private:
    DesktopWindow& window_;
    std::vector<std::string> pending_;
};

}  // namespace st
