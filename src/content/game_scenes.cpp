#include "content/game_scenes.h"

#include "content/demo_scene.h"
#include "content/town_scenes.h"
#include "platform/engine/engine.h"

namespace st {

void registerGameScenes(Engine& engine) {
    registerDemoScene(engine);
    registerTownScenes(engine);
}

}  // namespace st
