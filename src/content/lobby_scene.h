#pragma once
// The standalone lobby screen's scene, "lobby": a dusky backdrop with a
// title, and `ConnectMenu` with its skin, button styles, black fade and the
// maps it offers, the ones of the scenes "SP" and "SP2" that the game has,
// each named by its level's title, with a picture of the map rendered from
// the map itself when the scene is first built; and the device utilities.
// Reached from the main menu's lobby panel (`addLobbyScreenButton`) or with
// `spidertown --scene lobby`.
#include <filesystem>
#include <vector>

#include "platform/engine/scene_registry.h"

namespace st {

class Engine;
class Scene;

inline constexpr const char* kLobbyScene = "lobby";

// Registers the scene. The maps come from their level files under `folder`;
// a map whose scene the engine does not have is not offered.
void registerLobbyScene(Engine& engine, const std::filesystem::path& folder);
void registerLobbyScene(Engine& engine);

// A step of the menu scene: the button on the menu's lobby panel that opens the screen.
void addLobbyScreenButton(Scene& s);

}  // namespace st
