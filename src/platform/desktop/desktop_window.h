#pragma once
// The game's window with its OpenGL context: OpenGL 3.3 core where the
// driver offers it, else OpenGL ES 3.0. Opening fails, with a one-line
// reason, when no display can be reached.
#include <SDL2/SDL_video.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/gl_api.h"
#include "platform/desktop/shader_program.h"
#include "platform/engine/screen.h"

namespace st {

struct WindowOptions {
    std::string title = "Spider Town";
    int width = 1280;
    int height = 720;
    bool fullScreen = false;
    bool vsync = true;
    bool preferGles = false;  // ask for OpenGL ES 3.0 first (checks the phone shaders on a desktop)
};

class DesktopWindow {
public:
    static std::unique_ptr<DesktopWindow> open(const WindowOptions& options, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    Uint32 id() const { return SDL_GetWindowID(window_); }
    const GlApi& gl() const { return gl_; }
    GlslDialect dialect() const { return dialect_; }
    std::string glDescription() const;

    // Pixels to draw into, and window points to pixels.
    void drawableSize(int& width, int& height) const;
    float pixelScaleX() const;
    float pixelScaleY() const;
    void swap();

    std::vector<Resolution> displayModes() const;
    bool fullScreen() const;
    // The display's refresh rate in Hz (0 when it does not say), and whether vsync was asked for.
    int refreshRate() const;
    bool vsyncRequested() const { return vsync_; }
    // Full screen at the desktop's own resolution, or back to the window
    // size used before.
    bool setFullScreen(bool on, std::string& error);
    // In full screen the display switches to the nearest mode it has.
    bool setResolution(int width, int height, bool fullScreen, std::string& error);
    void keepAwake(bool on);

private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlApi gl_;
    GlslDialect dialect_ = GlslDialect::Desktop330;
    int windowedWidth_ = 0, windowedHeight_ = 0;
    bool vsync_ = false;
};

}  // namespace st
