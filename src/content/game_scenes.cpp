#include "content/game_scenes.h"

#include "content/demo_scene.h"
#include "content/device_utilities.h"
#include "content/loading_scene.h"
#include "content/lobby_scene.h"
#include "content/menu_scene.h"
#include "content/player_templates.h"
#include "content/playground_objects.h"
#include "content/town_scenes.h"
#include "platform/engine/engine.h"

namespace st {

void registerGameScenes(Engine& engine) {
    // Build order: the loading screen first, which loads the menu (index 1).
    registerLoadingScene(engine);
    registerMenuScene(engine);
    registerTownScenes(engine, {[](Scene& s, const LevelLayout&) { addDeviceUtilities(s); }, buildPlayground});
    registerLobbyScene(engine);  // offers the maps of the towns registered
    registerDemoScene(engine);
    registerPlayerTemplates(engine);
}

}  // namespace st
