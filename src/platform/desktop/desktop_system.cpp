/*
 * Carries each frame from scene to screen and feeds window events back to the engine. draw renders
 * the world, afterGui lays the interface over it, saves screenshots and swaps, and endFrame
 * handles events and then sleeps off the spare time. The scene and interface renderers share the
 * window's GL functions, and both must pass init before anything is drawn.
 */
#include "platform/desktop/desktop_system.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <thread>

#include "platform/desktop/frame_capture.h"
#include "platform/desktop/house_ad_service.h"
#include "platform/desktop/png_file.h"
#include "platform/desktop/render_quality.h"
#include "platform/desktop/screenshot_folder.h"
#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"
#include "platform/media/render_view.h"
#include "platform/media/sprite_library.h"
#include "platform/ui/ui_system.h"

namespace st {

namespace {
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
}  // namespace

DesktopSystem::DesktopSystem(DesktopWindow& window, DesktopScreen& screen)
    : window_(window),
      screen_(screen),
      scene_(window.gl()),
      gui_(window.gl()),
      pacer_(window.refreshRate(), window.vsyncRequested()) {}

bool DesktopSystem::init(std::string& error) {
    // The interface renderer is not started if the scene renderer fails, so the error text is that
    // of the first failure.
    return scene_.init(window_.dialect(), error) && gui_.init(window_.dialect(), error);
}

void DesktopSystem::draw(Engine& engine) {
    // F11 is read here, ahead of the scene, and goes through the screen object so that the
    // engine's mode handling stays in charge.
    if (engine.input().keyDown(Key::F11)) screen_.setFullScreen(!screen_.fullScreen());
    auto start = std::chrono::steady_clock::now();
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    // The view is gathered from the engine anew each frame, so the renderer works from the current
    // state.
    RenderView view = collectRenderView(engine);
    scene_.draw(view, renderQualityFor(engine.settings().qualityLevel), w, h, engine.settings().textureLimit);
    // GL calls usually return before the GPU has done the work; waiting here makes the timing
    // include it, at the cost of running the two in parallel.
    if (finishEachPass_) window_.gl().Finish();
    timings_.sceneSeconds = secondsSince(start);
}

void DesktopSystem::afterGui(Engine& engine) {
    auto start = std::chrono::steady_clock::now();
    // Widgets first, the immediate-mode GUI over them.
    std::vector<const DrawList*> lists;
    if (UiSystem* ui = findUi(engine)) lists.push_back(&ui->drawList());
    if (auto* gui = engine.findSystem<GuiSystem>()) lists.push_back(&gui->drawList());
    // A house advertisement covers everything.
    if (auto* ad = engine.findSystem<HouseAdService>(); ad && ad->showing()) lists.push_back(&ad->drawList());
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    gui_.draw(lists, w, h, engine.settings().textureLimit, engine.findSystem<SpriteLibrary>());
    if (finishEachPass_) window_.gl().Finish();
    timings_.guiSeconds = secondsSince(start);
    // Must come before the swap, after which the contents of the back buffer are undefined.
    saveScreenshots(engine);
    window_.swap();
    scene_.endFrame();
    gui_.endFrame();
}

void DesktopSystem::saveScreenshots(Engine& engine) {
    std::vector<std::string> names = screen_.takePendingScreenshots();
    // Reading pixels back stalls the GPU, so frames without a request skip it.
    if (names.empty()) return;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    // One capture serves every name, so several requests in a frame save the same picture.
    std::vector<std::uint8_t> pixels = captureFrame(window_.gl(), w, h);
    std::filesystem::path folder = screenshotFolder();
    for (const std::string& name : names) {
        std::filesystem::path file = screenshotPath(folder, name);
        std::string error;
        // A failed write is logged and the loop goes on to the remaining names.
        if (writePng(file, w, h, pixels, error))
            engine.log().info("screenshot " + file.string());
        else
            engine.log().error("screenshot not saved: " + error);
    }
}

void DesktopSystem::endFrame(Engine& engine) {
    // Events come before the size check, so a resize they report is already in the settings when
    // the two are compared; sleeping last leaves the handling time inside the frame's budget.
    pumpEvents(engine);
    followWindowSize(engine);
    auto wait = pacer_.waitAfter(std::chrono::steady_clock::now(), engine.settings().frameRateCap);
    if (wait > std::chrono::steady_clock::duration::zero()) std::this_thread::sleep_for(wait);
}

void DesktopSystem::followWindowSize(Engine& engine) {
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    const EngineSettings& s = engine.settings();
    // Catches changes of size or mode that no handled event announced, and leaves the settings
    // alone while nothing differs.
    if (w != s.screenWidth || h != s.screenHeight || window_.fullScreen() != s.fullScreen) screen_.windowChanged(engine);
}

void DesktopSystem::pumpEvents(Engine& engine) {
    SDL_Event e;
    // Factors from window units to drawable pixels, which differ on high-density displays; input
    // gets them to place the pointer.
    float sx = window_.pixelScaleX(), sy = window_.pixelScaleY();
    while (SDL_PollEvent(&e)) {
        // Input sees each event first, and whatever it consumes never reaches the switch.
        if (input_.handle(e, engine.input(), sx, sy)) continue;
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: engine.quit(); break;
            case SDL_APP_WILLENTERBACKGROUND:
                // Held keys are let go before pausing, because their release may be delivered
                // elsewhere and they would otherwise stay down on return.
                input_.releaseAll(engine.input());
                engine.pause();
                break;
            case SDL_WINDOWEVENT: handleWindowEvent(engine, e); break;
            default: break;
        }
    }
    // Runs once the queue is empty, so the axes reflect the frame's latest input.
    input_.applyAxes(engine.input());
}

void DesktopSystem::handleWindowEvent(Engine& engine, const SDL_Event& e) {
    // Events of any other window are ignored, so closing one does not quit the game.
    if (e.window.windowID != window_.id()) return;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: screen_.windowChanged(engine); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            // Same order as on entering the background: release the input, then pause.
            input_.releaseAll(engine.input());
            engine.pause();
            break;
        case SDL_WINDOWEVENT_CLOSE: engine.quit(); break;
        default: break;
    }
}

}  // namespace st
