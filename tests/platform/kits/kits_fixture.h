/*
 * Gives each test its own Engine, run by hand at a fixed rate, with helpers that add a floor and
 * characters. Time passes only while the engine is told to run, so a scene can be built first and
 * watched afterwards.
 */
#pragma once
// A headless engine at 50 frames a second (one physics step each) with a
// floor to stand on.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"

namespace st::test {

class KitsTest : public ::testing::Test {
protected:
    static EngineConfig config() {
        EngineConfig c;
        c.echoLog = false;
        c.fixedFramesPerSecond = 50;
        return c;
    }

    Engine engine{config()};

    void floor() {
        // The box is 1 high and centred at -0.5, which puts its top at y = 0.
        auto& g = engine.createObject("ground").addComponent<BoxCollider>();
        g.setSize({400, 1, 400});
        g.transform().setPosition({0, -0.5f, 0});
    }
    CharacterController& walker(const std::string& name, Vec3 pos) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(pos);
        return o.addComponent<CharacterController>();
    }
    void seconds(double s) { engine.runSeconds(s); }
};

// Zero faces +Z and 90 faces +X.
inline float yawOf(const Transform& t) {
    Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * kRadToDeg;
}

}  // namespace st::test
