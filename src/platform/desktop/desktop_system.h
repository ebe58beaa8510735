#pragma once
// The desktop side of every frame: draws the scene from the media layer's
// render view, then the GUI over it, saves the screenshots asked for,
// shows the frame, and turns the window's events into input for the next
// frame (quit, focus loss writing the preferences out, resizing, F11 for full
// screen), and holds the frame rate to the engine's cap when the display
// does not.
#include <memory>
#include <string>

#include "platform/desktop/desktop_screen.h"
#include "platform/desktop/desktop_window.h"
#include "platform/desktop/frame_pacer.h"
#include "platform/desktop/gui_renderer.h"
#include "platform/desktop/scene_renderer.h"
#include "platform/desktop/sdl_input.h"
#include "platform/engine/engine_system.h"

namespace st {

struct FrameTimings {
    double sceneSeconds = 0;  // collecting and drawing the 3D scene (CPU side)
    double guiSeconds = 0;    // drawing the widgets and the GUI (CPU side)
};

class DesktopSystem : public EngineSystem {
public:
    DesktopSystem(DesktopWindow& window, DesktopScreen& screen);
    bool init(std::string& error);

    void draw(Engine& engine) override;
    void afterGui(Engine& engine) override;
    void endFrame(Engine& engine) override;

    // Reads the window's events now; the game sees them in its next frame.
    void pumpEvents(Engine& engine);

    SceneRenderer& sceneRenderer() { return scene_; }
    GuiRenderer& guiRenderer() { return gui_; }
    const FrameTimings& timings() const { return timings_; }
    // Waits for the graphics card after each pass, so the timings include its work.
    void setFinishEachPass(bool on) { finishEachPass_ = on; }

private:
    void saveScreenshots(Engine& engine);
    // The window's real size may change without telling (no window manager).
    void followWindowSize(Engine& engine);
    void handleWindowEvent(Engine& engine, const SDL_Event& event);

    DesktopWindow& window_;
    DesktopScreen& screen_;
    SceneRenderer scene_;
    GuiRenderer gui_;
    SdlInput input_;
    FrameTimings timings_;
    FramePacer pacer_;
    bool finishEachPass_ = false;
};

}  // namespace st
