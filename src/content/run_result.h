#pragma once
// The game-over panel's line about the run just played. The panel's score
// line shows the best score and the HUD's total is hidden by then, so
// without it a player never sees what this run made; a run that beat the
// best the level started with says so.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class kozaskript;
class Label;

class RunResult : public Component {
public:
    Ref<kozaskript> creature;
    Ref<GameObject> panel;  // the game-over panel
    Ref<Label> line;

    static std::string text(int total, int bestBefore);

    void start() override;
    void lateUpdate() override;

private:
    int bestBefore_ = 0;
    bool shown_ = false;
};

}  // namespace st
