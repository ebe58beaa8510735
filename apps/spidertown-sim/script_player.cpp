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

}  // namespace

void ScriptPlayer::applyDue(Engine& engine, double now) {
    for (; next_ < commands_.size() && commands_[next_].at <= now + 1e-9; ++next_) {
        const ScriptCommand& c = commands_[next_];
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
        }
    }
}

}  // namespace st::sim
