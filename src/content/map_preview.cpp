/*
 * Draws one picture per level without touching the game's running scene. A scratch engine is set
 * up with media, surfaces, physics and the world's templates; then each layout becomes a scene of
 * its own that is loaded, advanced one frame and rendered in software. The scratch engine is
 * local, so all it built goes when the function returns.
 */
#include "content/map_preview.h"

#include <memory>

#include "content/art/surfaces.h"
#include "content/level_world.h"
#include "content/playground_objects.h"
#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/media/media.h"
#include "platform/media/render_view.h"
#include "platform/media/software_renderer.h"
#include "platform/media/surface_library.h"
#include "platform/physics/physics_world.h"

namespace st {

namespace {

// Stands in for the room's camera: it takes position, pitch and yaw from the layout, and the main
// camera tag.
void placeRoomCamera(Scene& s, const LevelLayout& level) {
    GameObject& o = s.createObject("PreviewCamera");
    o.setTag(kMainCameraTag);
    o.transform().setPosition(level.room.camera.position);
    o.transform().setRotation(Quat::euler(level.room.camera.pitch, level.room.camera.yaw, 0));
    o.addComponent<Camera>().backgroundColor = level.sky;
}

// The game's surfaces, painted by the game's library; its own when the game has none.
void borrowSurfaces(Engine& game, Engine& scratch) {
    SurfaceLibrary* theirs = game.findSystem<SurfaceLibrary>();
    // Entry 0 is not a usable surface here, so a library of size 1 or less counts as empty and the
    // scratch engine defines its own.
    if (!theirs || theirs->surfaces().size() <= 1) {
        defineSurfaces(scratch);
        return;
    }
    SurfaceLibrary& ours = surfacesOf(scratch);
    for (std::size_t n = 1; n < theirs->surfaces().size(); ++n) {
        const SurfaceLibrary::Surface& s = theirs->surfaces()[n];
        // Surfaces with no maker are passed over. The others keep their number, so surface 3 in
        // the game is also surface 3 in the scratch engine.
        if (!s.make) continue;
        const auto number = static_cast<std::uint8_t>(n);
        // The maker holds a bare pointer to the game's library; that holds up because the scratch
        // engine is gone before the caller's `game` can be.
        ours.define(number, s.name, s.metres, [theirs, number] { return theirs->picture(number); });
    }
}

}  // namespace

std::vector<TexturePtr> renderMapPreviews(Engine& game, const std::vector<LevelLayout>& levels, int width,
                                          int height) {
    EngineConfig config;
    config.echoLog = false;
    Engine engine(std::move(config));
    installMedia(engine);
    // Surfaces, physics and templates are set up once, before the loop, because each level's scene
    // is built from them.
    borrowSurfaces(game, engine);
    physicsOf(engine);
    registerLevelWorldTemplates(engine);
    // The camera's aspect is the picture's.
    engine.settings().screenWidth = width;
    engine.settings().screenHeight = height;
    SoftwareRenderOptions options;
    options.width = width;
    options.height = height;

    std::vector<TexturePtr> pictures;
    for (const LevelLayout& level : levels) {
        // The steps share this copy, so the layout lives as long as the registry holds them.
        auto layout = std::make_shared<const LevelLayout>(level);
        std::vector<SceneStep> steps = levelWorldSteps(layout);
        // The playground and camera join the town's own steps, after them, so the picture shows
        // the complete map.
        steps.push_back([layout](Scene& s) { buildPlayground(s, *layout); });
        steps.push_back([layout](Scene& s) { placeRoomCamera(s, *layout); });
        const std::string scene = "preview " + level.title;
        engine.sceneRegistry().add(scene, std::move(steps));
        engine.loadScene(scene);
        engine.frame();  // the scene becomes the active one
        pictures.push_back(renderSoftware(collectRenderView(engine), scene, options));
    }
    return pictures;
}

}  // namespace st
