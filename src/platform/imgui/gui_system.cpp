/*
 * Feeds the engine's screen size, input and frame time into a GUI pass, which beforeGui() begins
 * and afterGui() ends.
 */
#include "platform/imgui/gui_system.h"

#include "platform/engine/engine.h"

namespace st {

void GuiSystem::beforeGui(Engine& engine) {
    GuiInput in;
    in.screenWidth = static_cast<float>(engine.settings().screenWidth);
    in.screenHeight = static_cast<float>(engine.settings().screenHeight);
    in.pointer = engine.input().pointer();
    in.typed = engine.input().textTyped();
    in.backspace = engine.input().keyDown(Key::Backspace);
    in.deltaTime = engine.time().deltaTime;
    beginPass(in);
}

void GuiSystem::afterGui(Engine&) {
    endPass();
}

GuiSystem& installGui(Engine& engine) {
    // A repeated call returns the system already there, so an engine keeps one GUI and its state
    // between passes.
    if (auto* g = engine.findSystem<GuiSystem>()) return *g;
    return engine.addSystem(std::make_unique<GuiSystem>());
}

Gui* findGui(Engine& engine) {
    return engine.findSystem<GuiSystem>();
}

}  // namespace st
