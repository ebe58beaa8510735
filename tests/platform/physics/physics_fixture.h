/*
 * Gives every physics test its own engine and world and short ways to fill the scene. The helpers
 * build on one another, from a bare object to a static box to a dynamic box, and return references
 * to things the engine creates, so a test must not use them after destroying the object. Tests
 * that need several scenes make further engines from the same configuration.
 */
#pragma once
// A headless engine stepping physics once per frame, with helpers to put
// boxes, spheres, bodies and controllers into a scene, and a component that
// writes down the contact hooks its object receives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace st::test {

inline EngineConfig stepPerFrame() {
    EngineConfig c;
    c.echoLog = false;
    c.fixedFramesPerSecond = 50;  // one 0.02 s physics step per frame
    return c;
}

// Keeps a line such as "enter crate" per hook, in order of arrival, and can pass the event on to a
// callback. The line is written before the callback runs, so a callback that reads the log finds
// its own event there.
class ContactLog : public Component {
public:
    void onTriggerEnter(Collider& c) override { note("enter", c, onEnter); }
    void onTriggerStay(Collider& c) override { note("stay", c, onStay); }
    void onTriggerExit(Collider& c) override { note("exit", c, onExit); }
    void onCollisionEnter(const Collision& c) override {
        lines.push_back("collision " + c.gameObject->name());
        collisions.push_back(c);
        if (onCollision) onCollision(c);
    }
    // Counts lines that start with the kind. The added space makes the whole first word match, so
    // "enter" finds "enter crate" but not a longer word.
    int count(const std::string& what) const {
        int n = 0;
        for (auto& l : lines) n += l.rfind(what + " ", 0) == 0;
        return n;
    }
    // Compares the full line, so "crate" does not count "crate near".
    int count(const std::string& what, const std::string& other) const {
        int n = 0;
        for (auto& l : lines) n += l == what + " " + other;
        return n;
    }

    std::vector<std::string> lines;
    // Copies, so they outlast the hook call; the objects they point to may not.
    std::vector<Collision> collisions;
    std::function<void(Collider&)> onEnter, onStay, onExit;
    std::function<void(const Collision&)> onCollision;

private:
    void note(const char* what, Collider& c, const std::function<void(Collider&)>& fn) {
        lines.push_back(std::string(what) + " " + c.gameObject().name());
        // Callbacks are optional, and calling an empty std::function would throw.
        if (fn) fn(c);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine{stepPerFrame()};
    // Has to stay below engine: members are initialized in order of declaration, and this one is
    // taken from it.
    PhysicsWorld& world = physicsOf(engine);

    GameObject& object(const std::string& name, Vec3 pos) {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(pos);
        return o;
    }
    // A static box; `top` of the ground is y = 0 unless placed elsewhere.
    GameObject& box(const std::string& name, Vec3 pos, Vec3 size, bool trigger = false) {
        GameObject& o = object(name, pos);
        auto& c = o.addComponent<BoxCollider>();
        c.setSize(size);
        c.setTrigger(trigger);
        return o;
    }
    // The slab is 1 thick, so its centre lies half a unit below the wanted top.
    GameObject& ground(float top = 0) { return box("ground", {0, top - 0.5f, 0}, {200, 1, 200}); }
    GameObject& dynamicBox(const std::string& name, Vec3 pos, Vec3 size = Vec3::one(), float mass = 1) {
        GameObject& o = box(name, pos, size);
        o.addComponent<Rigidbody>().setMass(mass);
        return o;
    }
    // Radius 0.5 and height 2 are what the tests' numbers build on: standing on ground at 0, the
    // centre is at y = 1.
    CharacterController& controller(const std::string& name, Vec3 pos) {
        GameObject& o = object(name, pos);
        auto& cc = o.addComponent<CharacterController>();
        cc.setRadius(0.5f);
        cc.setHeight(2);
        return cc;
    }
    ContactLog& log(GameObject& o) { return o.addComponent<ContactLog>(); }
    void steps(int n) { engine.runFrames(n); }
    float dt() const { return engine.time().fixedDeltaTime; }
};

}  // namespace st::test
