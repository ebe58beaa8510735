#include "script_player.h"

#include "platform/engine/engine.h"

namespace st::sim {

void ScriptPlayer::applyDue(Engine& engine, double now) {
    for (; next_ < commands_.size() && commands_[next_].at <= now + 1e-9; ++next_) {
        const ScriptCommand& c = commands_[next_];
        switch (c.kind) {
            case ScriptCommand::KeyDown: engine.input().tap(c.key); break;
            case ScriptCommand::Axis:
                engine.input().setAxis(c.forwardAxis ? Axis::Vertical : Axis::Horizontal, c.value);
                break;
            case ScriptCommand::Tap:
                engine.log().warning("script line " + std::to_string(c.line) + ": taps need the widget layer");
                break;
        }
    }
}

}  // namespace st::sim
