#pragma once
// Plays an input script into an engine as simulated time passes. Lines run
// in order, each no earlier than its time; a `waitfor` line holds the lines
// after it until what it names is shown.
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
    // The `waitfor` line the script is held at, or null.
    const ScriptCommand* waitingAt() const;

private:
    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    bool waiting_ = false;
};

}  // namespace st::sim
