#pragma once
// Everything the desktop app plugs into an engine: the window, the screen,
// the sound card and the frame's drawing and events. Open it before making
// the engine (a missing display is reported before anything else happens)
// and keep it alive until the engine is gone.
#include <memory>
#include <string>

#include "platform/desktop/desktop_screen.h"
#include "platform/desktop/desktop_system.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/sdl_audio_output.h"

namespace st {

class Engine;

class DesktopRuntime {
public:
    static std::unique_ptr<DesktopRuntime> open(const WindowOptions& options, std::string& error);
    ~DesktopRuntime();

    // Adds the screen, the sound output and the desktop frame system. False,
    // with the reason, when the renderer cannot start on this driver.
    bool install(Engine& engine, std::string& error);

    DesktopWindow& window() { return *window_; }
    DesktopScreen* screen() const { return screen_; }
    DesktopSystem* system() const { return system_; }
    SdlAudioOutput* audio() const { return audio_.get(); }

private:
    DesktopRuntime() = default;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<SdlAudioOutput> audio_;
    DesktopScreen* screen_ = nullptr;
    DesktopSystem* system_ = nullptr;
};

}  // namespace st
