#pragma once
// A level's town from its layout: the ground and its walls, the roads,
// houses to wreck, cars driving round their roads, townspeople, trees and
// props that show their detail near the spider, the shop, the scoring props,
// kill volumes; with the effect templates the world objects load.
#include <memory>
#include <vector>

#include "content/level_layout.h"
#include "platform/engine/scene_registry.h"

namespace st {

class Engine;

// The houses' and cars' network views, numbered from these in layout order,
// so a house wrecked or a car blown up on one client of a room goes for all.
inline constexpr int kFirstHouseViewId = 100000;
inline constexpr int kFirstCarViewId = 200000;

std::vector<SceneStep> levelWorldSteps(std::shared_ptr<const LevelLayout> layout);
// The explosion and dust under "Prefabs/Effects/…".
void registerLevelWorldTemplates(Engine& engine);

}  // namespace st
