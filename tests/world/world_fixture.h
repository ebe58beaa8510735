#pragma once
// A headless engine with a fixed 60 Hz clock, media installed and the level
// signals cleared, for the world components' tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/media/media.h"

namespace st::test {

inline EngineConfig worldConfig(std::uint64_t seed) {
    EngineConfig c;
    c.seed = seed;
    c.echoLog = false;
    return c;
}

class WorldTest : public ::testing::Test {
protected:
    explicit WorldTest(std::uint64_t seed = 7) : engine(worldConfig(seed)) {
        installMedia(engine);
        engine.prefs().setInt(keys::kSingle, 1);
        engine.prefs().setInt(keys::kUtok, 0);
        engine.prefs().setInt(keys::kSkoreDomy, 0);
    }

    // Builds objects in one scope so their fields are set before they wake.
    template <class F>
    void build(F&& f) {
        Scene::BuildScope scope(engine.activeScene());
        f();
    }

    GameObject& object(const std::string& name, Vec3 pos = {}, const std::string& tag = "Untagged",
                       GameObject* parent = nullptr) {
        GameObject& o = engine.createObject(name, parent);
        o.transform().setPosition(pos);
        o.setTag(tag);
        return o;
    }

    // Frames until game time reaches `t` (from the scene's start).
    void runUntil(double t) {
        while (engine.time().time + 1e-9 < t) engine.frame();
    }

    Engine engine;
};

}  // namespace st::test
