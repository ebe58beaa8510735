/*
 * Opens the game's SDL window with a current OpenGL context and answers what the rest of the
 * desktop code asks about size, display modes and full screen. The open function goes through
 * video driver, window and context, entry points, swap interval and input in that order, each step
 * relying on the one before. Once the DesktopWindow object exists, its destructor undoes whatever
 * was reached, so later failures just return null. The windowed size is kept aside so that leaving
 * full screen can bring it back.
 */
#include "platform/desktop/desktop_window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "platform/desktop/display_modes.h"
#include "platform/desktop/stderr_hold.h"
#include "platform/desktop/video_driver_check.h"

namespace st {

namespace {

// Attributes must be set before SDL_CreateWindow, since SDL picks the window's pixel format from
// them. The reset clears what an earlier attempt left behind.
void requestContext(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowOptions& options, std::string& error) {
    // The game keeps the screen awake itself (keepAwake); this is SDL's default too.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    // Put in place before SDL probes for a display: both failure paths below drop it, and it is
    // passed on once the driver is accepted.
    StderrHold probeNoise;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        probeNoise.drop();
        error = std::string("cannot open a display: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL may report no driver name, which becomes an empty string here; the environment value
    // goes in as it is and is null when unset.
    if (!acceptVideoDriver(driver ? driver : "", std::getenv("SDL_VIDEODRIVER"))) {
        probeNoise.drop();
        error =
            "cannot open a display: no X11 or Wayland display is reachable (set DISPLAY, or SDL_VIDEODRIVER=offscreen "
            "to run without a screen)";
        // No DesktopWindow exists yet to do this in its destructor, so the started subsystem is
        // shut down by hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    probeNoise.passOn();

    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::string lastError;
    // Tries both kinds of context, the preferred one first: with preferGles false that is desktop
    // 3.3, then ES 3.0. Each try makes a new window, because the attributes only count when a
    // window is created.
    for (bool gles : {options.preferGles, !options.preferGles}) {
        requestContext(gles);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (!w->window_) {
            lastError = SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            // The dialect has to match the context that was really made, not the one preferred,
            // since shaders are built for it.
            w->dialect_ = gles ? GlslDialect::Es300 : GlslDialect::Desktop330;
            break;
        }
        lastError = SDL_GetError();
        // The window goes with its failed context, and the null pointer keeps the destructor from
        // destroying it twice.
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        error = "cannot open a window with OpenGL 3.3 or OpenGL ES 3.0: " + lastError;
        return nullptr;
    }
    std::string missing;
    // Needs a current context, which SDL_GL_CreateContext has just provided. Returning null from
    // here on lets the destructor free context, window and subsystem.
    if (!w->gl_.load(missing)) {
        error = "the OpenGL driver lacks " + missing;
        return nullptr;
    }
    // Adaptive sync where the driver has it, else plain vsync.
    if (options.vsync) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        // Reads back what took effect: -1 (adaptive) and 1 (plain) both count as vsync, 0 does
        // not.
        w->vsync_ = SDL_GL_GetSwapInterval() != 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    // A window that starts in full screen has no windowed size of its own yet, so the requested
    // one serves for the first return.
    w->windowedWidth_ = options.width;
    w->windowedHeight_ = options.height;
    w->keepAwake(true);
    SDL_StartTextInput();
    return w;
}

// The context goes before its window, and the video subsystem last. Either pointer is null when
// opening stopped half way.
DesktopWindow::~DesktopWindow() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string DesktopWindow::glDescription() const {
    auto text = [this](GLenum what) {
        const GLubyte* s = gl_.GetString(what);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(GL_VERSION) + " on " + text(GL_RENDERER);
}

void DesktopWindow::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

// A 1280-point window with 2560 pixels to draw into gives 2. A zero width gives 1, which avoids
// the division.
float DesktopWindow::pixelScaleX() const {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    drawableSize(dw, dh);
    return w > 0 ? static_cast<float>(dw) / w : 1.f;
}

float DesktopWindow::pixelScaleY() const {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    drawableSize(dw, dh);
    return h > 0 ? static_cast<float>(dh) / h : 1.f;
}

void DesktopWindow::swap() { SDL_GL_SwapWindow(window_); }

std::vector<Resolution> DesktopWindow::displayModes() const {
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0) display = 0;
    std::vector<Resolution> modes;
    // An error gives a negative count, so the loop is skipped and the fallback below answers.
    int n = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(display, i, &m) == 0) modes.push_back({m.w, m.h, m.refresh_rate});
    }
    modes = tidyResolutions(std::move(modes));
    if (modes.empty()) {
        // A display that reports no modes (a memory-only driver): offer what we have.
        int w = 0, h = 0;
        drawableSize(w, h);
        modes.push_back({w, h, 0});
    }
    return modes;
}

// FramePacer takes the 0 returned on failure as 60 Hz.
int DesktopWindow::refreshRate() const {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

bool DesktopWindow::fullScreen() const {
    // Matches both kinds: the desktop's own resolution and a switched display mode.
    return (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool DesktopWindow::setFullScreen(bool on, std::string& error) {
    if (on == fullScreen()) return true;
    // Must be read before the switch; afterwards SDL would give the full-screen size.
    if (on) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        error = std::string("full screen: ") + SDL_GetError();
        return false;
    }
    if (!on && windowedWidth_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    return true;
}

bool DesktopWindow::setResolution(int width, int height, bool on, std::string& error) {
    if (!on) {
        if (fullScreen() && SDL_SetWindowFullscreen(window_, 0) != 0) {
            error = std::string("leaving full screen: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowSize(window_, width, height);
        windowedWidth_ = width;
        windowedHeight_ = height;
        return true;
    }
    // Only a windowed size is worth keeping. Going from one full-screen mode to another must not
    // overwrite it.
    if (!fullScreen()) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode wanted{};
    wanted.w = width;
    wanted.h = height;
    SDL_DisplayMode closest{};
    // Refresh rate and pixel format stay zero in the request, so only the size is asked for.
    if (!SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest)) {
        error = "no display mode near " + std::to_string(width) + "x" + std::to_string(height);
        return false;
    }
    // The mode is set first because the switch to real full screen uses the window's stored mode.
    if (SDL_SetWindowDisplayMode(window_, &closest) != 0 || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
        error = std::string("full screen: ") + SDL_GetError();
        return false;
    }
    return true;
}

void DesktopWindow::keepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

}  // namespace st
