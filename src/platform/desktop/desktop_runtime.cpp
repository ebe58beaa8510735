/*
 * Ties the lifetime of the window and sound output to one object and wires them into an engine.
 * open creates the window, install then adds the systems that use it, and the destructor takes
 * things down before SDL itself. The engine owns the systems it is given, while this object keeps
 * plain pointers to two of them.
 */
#include "platform/desktop/desktop_runtime.h"

#include <SDL2/SDL.h>

#include "platform/desktop/desktop_address_opener.h"
#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"
#include "platform/media/audio_system.h"
#include "platform/media/media.h"
#include "platform/ui/ui_system.h"

namespace st {

std::unique_ptr<DesktopRuntime> DesktopRuntime::open(const WindowOptions& options, std::string& error) {
    std::unique_ptr<DesktopRuntime> r(new DesktopRuntime());
    // SDL needs this before it is initialized when the program has its own main.
    SDL_SetMainReady();
    r->window_ = DesktopWindow::open(options, error);
    if (!r->window_) return nullptr;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return r;
}

DesktopRuntime::~DesktopRuntime() {
    // Sound and window go first because both rest on SDL, which is shut down last.
    audio_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_Quit();
}

bool DesktopRuntime::install(Engine& engine, std::string& error) {
    auto screen = std::make_unique<DesktopScreen>(*window_);
    screen_ = &engine.addSystem(std::move(screen));
    // Puts the real drawable size into the engine's settings before the other systems are
    // installed.
    screen_->windowChanged(engine);

    AudioSystem& audio = installMedia(engine);
    std::string soundError;
    audio_ = std::make_unique<SdlAudioOutput>(soundError);
    // Failing to open sound costs only a warning, and the output is attached all the same.
    if (!audio_->open()) engine.log().warning(soundError);
    // Hands over the volume already in force, which was set before this output was attached.
    audio_->listenerVolumeChanged(audio.listenerVolume());
    audio.setOutput(audio_.get());

    // The widgets and the GUI make their draw lists before the frame is drawn.
    installUi(engine);
    installGui(engine);
    engine.addSystem(std::make_unique<DesktopAddressOpener>(engine.log()));
    auto system = std::make_unique<DesktopSystem>(*window_, *screen_);
    if (!system->init(error)) return false;
    system_ = &engine.addSystem(std::move(system));
    return true;
}

}  // namespace st
