#pragma once
// The GUI of one engine: each frame's GUI pass starts before the components'
// onGUI calls (with the frame's pointer, typed text and screen size) and
// ends after them. Components reach it with findGui(engine()).
#include <memory>

#include "platform/engine/engine_system.h"
#include "platform/imgui/gui.h"

namespace st {

class Engine;

class GuiSystem : public EngineSystem, public Gui {
public:
    explicit GuiSystem(std::shared_ptr<FontLibrary> fonts = nullptr) : Gui(std::move(fonts)) {}

    void beforeGui(Engine& engine) override;
    void beforeComponentGui(Engine&, Component&) override { beginComponentGui(); }
    void afterGui(Engine& engine) override;
};

// Adds the GUI system to an engine (once).
GuiSystem& installGui(Engine& engine);
// The engine's GUI, or null when none was installed.
Gui* findGui(Engine& engine);

}  // namespace st
