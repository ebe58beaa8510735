#include "content/game_scenes.h"

#include "content/demo_scene.h"
#include "content/level_scene.h"
#include "content/level_world.h"
#include "platform/engine/engine.h"

namespace st {

void registerGameScenes(Engine& engine) {
    registerDemoScene(engine);
    registerLevelWithWorld(engine);
}

}  // namespace st
