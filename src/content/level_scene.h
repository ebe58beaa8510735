#pragma once
// What every level scene has besides its town: the eight spiders (all off)
// at the layout's start, one interface per spider, and the game type with
// the layout's food points and the food. Other steps (the town, the room
// objects) follow these.
#include <memory>
#include <vector>

#include "content/level_layout.h"
#include "platform/engine/scene_registry.h"

namespace st {

class Engine;

// Object names of the spiders, in the menu's species order.
extern const char* const kLevelSpeciesNames[8];

std::vector<SceneStep> levelSceneSteps(std::shared_ptr<const LevelLayout> layout);
// The food, the contact effects and the ragdolls the spiders make copies of.
void registerLevelTemplates(Engine& engine);

}  // namespace st
