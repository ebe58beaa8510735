#include "content/demo_scene.h"

#include <string>

#include "platform/engine/engine.h"

namespace st {
namespace {

class DemoSpinner : public Component {
public:
    float degreesPerSecond = 45;
    void update() override { transform().rotate({0, degreesPerSecond * engine().time().deltaTime, 0}); }
};

class DemoBeacon : public Component {
public:
    void start() override {
        invokeRepeating("beat", 1, 1, [this] {
            ++beats_;
            engine().log().info("demo beat " + std::to_string(beats_));
            engine().prefs().setInt("demoBeats", beats_);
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
        for (int i = 0; i < 5; ++i) {
            GameObject& box = s.createObject("Box" + std::to_string(i));
            box.transform().setPosition({-8.0f + 4.0f * i, 1, 0});
            box.addComponent<DemoSpinner>().degreesPerSecond = 30.0f + 15.0f * i;
        }
        s.createObject("Beacon").addComponent<DemoBeacon>();
    });
}

}  // namespace st
