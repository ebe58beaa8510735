#include "content/game_scenes.h"

#include "content/demo_scene.h"
#include "platform/engine/engine.h"
#if ST_CONTENT_LEVEL_SCENE
#include "content/level_scene.h"
#endif

namespace st {

void registerGameScenes(Engine& engine) {
    registerDemoScene(engine);
#if ST_CONTENT_LEVEL_SCENE
    registerLevelScene(engine);
#endif
}

}  // namespace st
