#include "script_player.h"

#include "platform/engine/engine.h"
#include "platform/imgui/gui_driver.h"
#include "platform/imgui/gui_system.h"
#include "platform/ui/widget_driver.h"

namespace st::sim {

namespace {

// A widget first (by object name, then by text), else an immediate-mode
// control with that text.
bool tapNamed(Engine& engine, const std::string& name) {
    if (WidgetDriver(engine).tap(name)) return true;
    if (findGui(engine) && GuiDriver(engine).tap(name)) return true;
    return false;
}

// Shown now: a widget by object name or text, or a GUI control of the last pass by text.
bool shownNamed(Engine& engine, const std::string& name) {
    if (WidgetDriver(engine).find(name)) return true;
    if (!findGui(engine)) return false;
    GuiDriver gui(engine);
    return gui.find(name) != nullptr;
}

}  // namespace

const ScriptCommand* ScriptPlayer::waitingAt() const { return waiting_ ? &commands_[next_] : nullptr; }

void ScriptPlayer::applyDue(Engine& engine, double now) {
    for (; next_ < commands_.size() && commands_[next_].at <= now + 1e-9; ++next_) {
        const ScriptCommand& c = commands_[next_];
        if (c.kind == ScriptCommand::WaitFor) {
            waiting_ = !shownNamed(engine, c.name);
            if (waiting_) return;
            continue;
        }
        switch (c.kind) {
            case ScriptCommand::KeyDown: engine.input().tap(c.key); break;
            case ScriptCommand::Axis:
                engine.input().setAxis(c.forwardAxis ? Axis::Vertical : Axis::Horizontal, c.value);
                break;
            case ScriptCommand::Tap:
                if (!tapNamed(engine, c.name))
                    engine.log().warning("script line " + std::to_string(c.line) + ": nothing shown to tap named '" +
                                         c.name + "'");
                break;
            case ScriptCommand::WaitFor: break;
        }
    }
}

}  // namespace st::sim
