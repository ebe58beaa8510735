/*
 * Lays out the opening screen in three steps: a camera with a plain dark backdrop, a canvas with
 * the name, a caption, a progress bar and a promotion panel, and an object for advertising. The
 * steps only place things; the bar is handed to a `Loading` component. Registration stores the
 * step list under the scene's name.
 */
#include "content/loading_scene.h"

#include "content/interface_builders.h"
#include "content/promotion_panels.h"
#include "frontend/Loading.h"
#include "monetization/AdmobScript.h"
#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"

namespace st {

namespace {

void buildLoadingCamera(Scene& s) {
    GameObject& o = s.createObject("Main Camera");
    o.setTag(kMainCameraTag);
    o.addComponent<Camera>().backgroundColor = Color{0.1f, 0.08f, 0.12f, 1};
}

void buildLoadingScreen(Scene& s) {
    GameObject& canvas = s.createObject("LoadingCanvas");
    canvas.addComponent<Canvas>();
    textLabel(canvas, "Title", "SPIDER TOWN", {0.5f, 0.5f}, {0, -50}, {640, 90}, 66, true, look::kTitle);
    textLabel(canvas, "Text", "LOADING...", {0.5f, 0.5f}, {0, 40}, {400, 34}, 22, true);
    Slider& bar = fractionBar(canvas, "ProgressBar", {0.5f, 0.5f}, {0, 86}, {420, 30}, look::kPrimary);
    // `Loading` sits on an object of its own, outside the canvas, so the bar has to be built first
    // and passed to it here.
    s.createObject("Loading").addComponent<Loading>().slider = bar;
    addPromotionPanel(canvas, {1, 1}, {-14, -14});
}

// The first scene holds the one advertising manager the whole run keeps.
void buildAdvertising(Scene& s) { s.createObject("Advertising").addComponent<AdmobScript>(); }

}  // namespace

std::vector<SceneStep> loadingSceneSteps() { return {buildLoadingCamera, buildLoadingScreen, buildAdvertising}; }

void registerLoadingScene(Engine& engine) { engine.sceneRegistry().add("loading", loadingSceneSteps()); }

}  // namespace st
