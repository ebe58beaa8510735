#pragma once
// The first town level, "Hra": ground, the eight spiders (all off), one
// interface per spider, the game type with its food points and food, and a
// few scoring props. Built in steps; other content (buildings, cars,
// townspeople) adds its own steps after these.
#include <vector>

#include "platform/engine/scene_registry.h"

namespace st {

class Engine;

// Object names of the spiders, in the menu's species order.
extern const char* const kLevelSpeciesNames[8];

std::vector<SceneStep> levelSceneSteps();

// Registers "Hra" with our steps followed by `moreSteps`.
void registerLevelScene(Engine& engine, std::vector<SceneStep> moreSteps = {});

}  // namespace st
