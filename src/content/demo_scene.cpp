/*
 * The registered builder fills a scene with a ground, five turning boxes, a beacon, a few still
 * shapes, a fountain and the main camera. Movement and logging come from two small components
 * private to this code, which work on their own once attached. The builder captures nothing, so it
 * depends only on the scene it is given.
 */
#include "content/demo_scene.h"

#include <string>

#include "content/art/shadows_and_effects.h"
#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/media/mesh_renderer.h"

namespace st {
namespace {

class DemoSpinner : public Component {
public:
    float degreesPerSecond = 45;
    // Scaling by the frame's time keeps the turning speed the same at any frame rate.
    void update() override { transform().rotate({0, degreesPerSecond * engine().time().deltaTime, 0}); }
};

class DemoBeacon : public Component {
public:
    void start() override {
        // The callback holds a bare this, so it must not run once the component is gone.
        invokeRepeating("beat", 1, 1, [this] {
            ++beats_;
            engine().log().info("demo beat " + std::to_string(beats_));
            // The count starts at 0 in each new beacon, so its first beat writes 1 over whatever
            // an earlier run stored.
            writePref(engine().prefs(), keys::kDemoBeats, beats_);
        });
    }

private:
    int beats_ = 0;
};

}  // namespace

void registerDemoScene(Engine& engine) {
    engine.sceneRegistry().add("demo", [](Scene& s) {
        GameObject& ground = s.createObject("Ground");
        ground.transform().setLocalScale({40, 1, 40});
        // Something to look at in a window: a lawn, coloured boxes, a fountain.
        addPrimitive(ground, PrimitiveShape::Plane, {0.36f, 0.62f, 0.3f});
        // One colour per box: the loop below indexes this array, so its bound and the array size
        // must change together.
        const Color colours[5] = {{0.9f, 0.3f, 0.25f}, {0.95f, 0.75f, 0.2f}, {0.3f, 0.7f, 0.9f},
                                  {0.6f, 0.4f, 0.85f}, {0.95f, 0.95f, 0.9f}};
        for (int i = 0; i < 5; ++i) {
            GameObject& box = s.createObject("Box" + std::to_string(i));
            // The five boxes stand at x = -8, -4, 0, 4 and 8, turning at 30, 45, 60, 75 and 90
            // degrees per second.
            box.transform().setPosition({-8.0f + 4.0f * i, 1, 0});
            box.addComponent<DemoSpinner>().degreesPerSecond = 30.0f + 15.0f * i;
            addPrimitive(box, PrimitiveShape::Box, colours[i]);
        }
        s.createObject("Beacon").addComponent<DemoBeacon>();

        GameObject& pole = s.createObject("Pole");
        pole.transform().setPosition({0, 1, 6});
        pole.transform().setLocalScale({0.6f, 1, 0.6f});
        addPrimitive(pole, PrimitiveShape::Cylinder, {0.55f, 0.55f, 0.6f});
        GameObject& ball = s.createObject("Ball");
        ball.transform().setPosition({-5, 0.75f, 5});
        ball.transform().setLocalScale({1.5f, 1.5f, 1.5f});
        addPrimitive(ball, PrimitiveShape::Sphere, {0.95f, 0.5f, 0.2f});
        GameObject& pill = s.createObject("Pill");
        pill.transform().setPosition({5, 1, 5});
        addPrimitive(pill, PrimitiveShape::Capsule, {0.3f, 0.8f, 0.5f});
        GameObject& fountain = s.createObject("Fountain");
        // Same x and z as the pole, one unit above the pole's position.
        fountain.transform().setPosition({0, 2, 6});
        addFountainSpray(s, fountain);

        GameObject& eye = s.createObject("Main Camera");
        eye.setTag(kMainCameraTag);
        eye.transform().setPosition({0, 7, -16});
        eye.transform().setRotation(Quat::euler(20, 0, 0));
        eye.addComponent<Camera>().farClipPlane = 65;
    });
}

}  // namespace st
