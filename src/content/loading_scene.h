#pragma once
// The first scene, "loading": the game's name and a progress bar while the
// menu loads behind it. Built in steps others can add to.
#include <vector>

#include "platform/engine/scene_registry.h"

namespace st {

class Engine;

std::vector<SceneStep> loadingSceneSteps();
void registerLoadingScene(Engine& engine);

}  // namespace st
