#pragma once
// The main menu, "menu": a small town at dusk behind a turntable with the
// spider species, the main camera with its two moves between the title view
// and the selection view, and the menu's interface on one canvas, driven by
// `menuskript` on the root object "Menu". Built in steps; other content adds
// its own objects in steps after these.
#include <vector>

#include "platform/engine/scene_registry.h"

namespace st {

class Engine;

std::vector<SceneStep> menuSceneSteps();
void registerMenuScene(Engine& engine);

}  // namespace st
