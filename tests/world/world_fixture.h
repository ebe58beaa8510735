#pragma once
// A headless engine with a fixed 60 Hz clock, media installed and the level
// signals cleared, for the world components' tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/media/media.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace st::test {

inline EngineConfig worldConfig(std::uint64_t seed) {
    EngineConfig c;
    c.seed = seed;
    c.echoLog = false;
    return c;
}

// Sits on an object after the component that loses life inside its trigger
// volume and writes down every loss the volume's hooks caused.
class LifeLog : public Component {
public:
    std::function<int()> life;
    std::vector<double> hitTimes;
    std::vector<int> damages;

    void onTriggerEnter(Collider&) override { note(); }
    void onTriggerStay(Collider&) override { note(); }

private:
    void note() {
        int now = life();
        if (now == last_) return;
        if (seen_) {
            hitTimes.push_back(engine().time().time);
            damages.push_back(last_ - now);
        }
        seen_ = true;
        last_ = now;
    }
    bool seen_ = false;
    int last_ = 0;
};

// Writes down the damage "ApplyDamage" brings to its object.
class DamageLog : public Component {
public:
    std::vector<float> received;
    void awake() override {
        onMessage("ApplyDamage", [this](const MessageArgs& a) { received.push_back(messageArg<float>(a, 0, -1)); });
    }
};

class WorldTest : public ::testing::Test {
protected:
    explicit WorldTest(std::uint64_t seed = 7) : engine(worldConfig(seed)) {
        installMedia(engine);
        writePref(engine.prefs(), keys::kSingle, 1);
        writePref(engine.prefs(), keys::kUtok, 0);
        writePref(engine.prefs(), keys::kSkoreDomy, 0);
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

    // A small kinematic body that trigger volumes report, as the spider's
    // collider is; tests carry it around by its transform.
    GameObject& body(const std::string& name, Vec3 pos, const std::string& tag = "Player") {
        GameObject& o = object(name, pos, tag);
        o.addComponent<SphereCollider>().setRadius(0.5f);
        o.addComponent<Rigidbody>().setKinematic(true);
        return o;
    }

    static BoxCollider& triggerVolume(GameObject& o, Vec3 size) {
        auto& box = o.addComponent<BoxCollider>();
        box.setSize(size);
        box.setTrigger(true);
        return box;
    }

    // Frames until game time reaches `t` (from the scene's start).
    void runUntil(double t) {
        while (engine.time().time + 1e-9 < t) engine.frame();
    }

    Engine engine;
};

}  // namespace st::test
