/*
 * Fills the result line once, on the first late update that finds the game-over panel active.
 */
#include "content/run_result.h"

#include "core/keys/preference_keys.h"
#include "core/kozaskript.h"
#include "platform/engine/engine.h"
#include "platform/ui/label.h"

namespace st {

std::string RunResult::text(int total, int bestBefore) {
    return (total > bestBefore ? "NEW BEST! THIS RUN " : "THIS RUN ") + std::to_string(total);
}

// Remembered at the start because the stored best may already include this run when the panel
// opens. An equal total is not a new best.
void RunResult::start() { bestBefore_ = readPref(engine().prefs(), keys::kSkore); }

void RunResult::lateUpdate() {
    if (shown_ || !panel || !panel->activeSelf() || !creature || !line) return;
    shown_ = true;
    line->setText(text(creature->konecnySkore, bestBefore_));
    if (creature->konecnySkore > bestBefore_) line->color = Color{0.55f, 1, 0.45f, 1};
}

}  // namespace st
