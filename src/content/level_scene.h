#pragma once
// What every level scene has besides its town: the eight spiders (all off)
// at the layout's start, one interface per spider, and the game type with
// the layout's food points and the food. Other steps (the town, the room
// objects) follow these.
#include <memory>
#include <string>
#include <vector>

#include "content/level_layout.h"
#include "platform/engine/scene_registry.h"
#include "platform/imgui/gui_types.h"

namespace st {

class Button;
class Engine;
class GameObject;
class Label;
class Scene;
class kozaskript;

// Object names of the spiders, in the menu's species order.
extern const char* const kLevelSpeciesNames[8];

// One spider with its controls, as a level scene and the room's player
// templates build it, both switched off: the interface under
// `interfaceParent` (its own canvas when null), the creature under `creatureParent`.
struct SpiderParts {
    GameObject* interface;
    GameObject* creature;
    GameObject* joystick;
    GameObject* camera;
    kozaskript* controller;
};
SpiderParts buildSpider(Scene& s, int species, GameObject* interfaceParent = nullptr,
                        GameObject* creatureParent = nullptr);

// The species' model on `creature` (its controller standing at its origin),
// walking with the creature, and its shadow.
void buildSpiderLook(Scene& s, GameObject& creature, int species);

// Interface pieces, in the canvas's 800 x 480 units, in the game's cartoon
// skin: a widget object pinned inside its parent, a label, a glossy button
// with its caption, a panel (switched off).
GameObject& placed(Scene& s, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size);
Label& label(Scene& s, const std::string& name, GameObject& parent, const std::string& text,
             Vec2 anchor = {0.5f, 0.5f}, Vec2 pos = {}, Vec2 size = {200, 40});
Button& button(Scene& s, const std::string& name, GameObject& parent, const std::string& caption, Vec2 anchor,
               Vec2 pos, Vec2 size = {140, 50}, const char* sprite = "Button Blue A");
GameObject& panel(Scene& s, const std::string& name, GameObject& parent, Vec2 size);

std::vector<SceneStep> levelSceneSteps(std::shared_ptr<const LevelLayout> layout);
// The food, the contact effects and the ragdolls the spiders make copies of.
void registerLevelTemplates(Engine& engine);

}  // namespace st
