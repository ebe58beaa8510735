#include "content/map_preview.h"

#include <memory>
#include <vector>

#include "content/level_world.h"
#include "content/playground_objects.h"
#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/media/media.h"
#include "platform/media/render_view.h"
#include "platform/media/software_renderer.h"
#include "platform/physics/physics_world.h"

namespace st {

namespace {

constexpr const char* kPreviewScene = "map preview";

void placeRoomCamera(Scene& s, const LevelLayout& level) {
    GameObject& o = s.createObject("PreviewCamera");
    o.setTag(kMainCameraTag);
    o.transform().setPosition(level.room.camera.position);
    o.transform().setRotation(Quat::euler(level.room.camera.pitch, level.room.camera.yaw, 0));
    o.addComponent<Camera>().backgroundColor = level.sky;
}

}  // namespace

TexturePtr renderMapPreview(const LevelLayout& level, const std::string& name, int width, int height) {
    EngineConfig config;
    config.echoLog = false;
    Engine engine(std::move(config));
    installMedia(engine);
    physicsOf(engine);
    // The camera's aspect is the picture's.
    engine.settings().screenWidth = width;
    engine.settings().screenHeight = height;

    auto layout = std::make_shared<const LevelLayout>(level);
    std::vector<SceneStep> steps = levelWorldSteps(layout);
    steps.push_back([layout](Scene& s) { buildPlayground(s, *layout); });
    steps.push_back([layout](Scene& s) { placeRoomCamera(s, *layout); });
    registerLevelWorldTemplates(engine);
    engine.sceneRegistry().add(kPreviewScene, std::move(steps));
    engine.loadScene(kPreviewScene);
    engine.frame();  // the scene becomes the active one

    SoftwareRenderOptions options;
    options.width = width;
    options.height = height;
    return renderSoftware(collectRenderView(engine), name, options);
}

}  // namespace st
