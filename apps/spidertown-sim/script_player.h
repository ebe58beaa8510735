#pragma once
// Plays an input script into an engine as simulated time passes.
#include <cstddef>
#include <vector>

#include "sim_script.h"

namespace st {
class Engine;
}

namespace st::sim {

class ScriptPlayer {
public:
    explicit ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
    // Queues every command due at `now` (seconds) for the next frame.
    void applyDue(Engine& engine, double now);
    bool finished() const { return next_ >= commands_.size(); }

private:
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
};

}  // namespace st::sim
