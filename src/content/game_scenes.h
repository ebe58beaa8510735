#pragma once
// Registers every scene and template of the game with an engine, in build order.
namespace st {

class Engine;

void registerGameScenes(Engine& engine);

}  // namespace st
