#pragma once
// The town of "Hra": houses to wreck, cars driving round on their roads,
// townspeople, a shop, props that show their detail near the spider, and
// kill volumes past the edges of the ground; with the effect templates the
// world objects load.
#include <vector>

#include "platform/engine/scene_registry.h"

namespace st {

class Engine;

struct LevelWorldLayout {
    int houses = 6;
    int cars = 3;
    int townspeople = 8;
    int props = 6;
};

std::vector<SceneStep> levelWorldSteps(LevelWorldLayout layout = {});
// The explosion and dust under "Prefabs/Effects/…", and the car's blast.
void registerLevelWorldTemplates(Engine& engine);
// "Hra" with the town added to its own steps.
void registerLevelWithWorld(Engine& engine, LevelWorldLayout layout = {});

}  // namespace st
