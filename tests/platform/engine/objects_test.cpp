/*
 * Exercises game objects through a running Engine: handles, destruction, messages, lookup,
 * transforms and templates. Most tests build a small object tree, act on it, then read the outcome
 * through Ref handles, which turn empty once their target is destroyed, or through a Journal that
 * Probe components write to. When destruction takes effect depends on where it is asked for: at
 * once outside a frame, at the frame's end inside one, or after a delay in game time. A Journal
 * has to be declared before its Engine, since closing the engine still writes to it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "probe.h"

namespace st::test {
namespace {

// Compares within a small tolerance because positions that pass through a rotation pick up
// rounding error and would fail an exact comparison.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Handles, ReadEmptyOnceTheTargetIsDestroyed) {
    Journal j;  // outlives the engine, which still reports to it as it closes
    Engine engine(quietConfig());
    GameObject& obj = engine.createObject("house");
    Probe& p = obj.addComponent<Probe>(j, "p");
    Ref<GameObject> objRef(obj);
    Ref<Probe> probeRef(p);
    engine.frame();
    ASSERT_TRUE(objRef);
    ASSERT_TRUE(probeRef);
    EXPECT_EQ(probeRef->id, "p");

    // No frame is running here, so the destroy is complete when the call returns and both handles
    // can be checked on the next lines.
    engine.destroy(&obj);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(j.count("p.disable"), 1);
    EXPECT_EQ(j.count("p.destroy"), 1);
}

TEST(Destroy, InAFrameWaitsForTheEndOfThatFrame) {
    Journal j;  // outlives the engine, which still reports to it as it closes
    Engine engine(quietConfig());
    GameObject& victim = engine.createObject("victim");
    victim.addComponent<Probe>(j, "v");
    Ref<GameObject> ref(victim);
    struct Killer : Component {
        Ref<GameObject> target;
        bool sawTargetAfterDestroy = false;
        // Runs inside a frame, so the destroy is only queued and the target still reads as alive
        // straight after it. The early return covers an update with no target, whether it was not
        // set yet or is already destroyed.
        void update() override {
            if (!target) return;
            engine().destroy(target.get());
            sawTargetAfterDestroy = static_cast<bool>(target);
        }
    };
    auto& killer = engine.createObject("killer").addComponent<Killer>();
    // Set before the first frame, because update does nothing while the target is empty.
    killer.target = ref;
    engine.frame();
    EXPECT_TRUE(killer.sawTargetAfterDestroy);
    EXPECT_FALSE(ref);
    EXPECT_EQ(j.count("v.destroy"), 1);
}

TEST(Destroy, AfterADelayInGameTimeWithItsChildren) {
    Journal j;  // outlives the engine, which still reports to it as it closes
    Engine engine(quietConfig());
    GameObject& ragdoll = engine.createObject("ragdoll");
    GameObject& limb = engine.createObject("limb", &ragdoll);
    limb.addComponent<Probe>(j, "limb");
    Ref<GameObject> ragdollRef(ragdoll), limbRef(limb);
    engine.destroy(&ragdoll, 4);
    // Stops short of the 4 second delay; the 0.2 s run further down brings game time to about 4.1
    // s and lets the destroy happen.
    engine.runSeconds(3.9);
    EXPECT_TRUE(ragdollRef);
    engine.setTimeScale(0);
    // A hundred frames at time scale 0 add nothing to the 3.9 s already counted.
    engine.runFrames(100);
    EXPECT_TRUE(ragdollRef) << "a paused game holds timed destruction";
    engine.setTimeScale(1);
    engine.runSeconds(0.2);
    EXPECT_FALSE(ragdollRef);
    EXPECT_FALSE(limbRef);
    EXPECT_EQ(j.count("limb.destroy"), 1);
}

TEST(Messages, ReachEveryAnsweringComponentAndWalkUp) {
    Engine engine(quietConfig());
    GameObject& building = engine.createObject("building");
    GameObject& wall = engine.createObject("wall", &building);
    struct Damage : Component {
        float total = 0;
        void awake() override {
            // Each component registers its own handler in awake, so two Damage components on one
            // object each add up their own total. The lambda keeps a raw this, so it relies on the
            // component being alive whenever the message arrives.
            onMessage("ApplyDamage", [this](const MessageArgs& a) { total += messageArg<float>(a, 0); });
        }
    };
    auto& onBuilding = building.addComponent<Damage>();
    auto& onWall = wall.addComponent<Damage>();
    auto& onWall2 = wall.addComponent<Damage>();

    // Stays on the wall: both of its components take 150, and the building above hears nothing.
    EXPECT_TRUE(wall.sendMessage("ApplyDamage", {150.0f}));
    EXPECT_EQ(onWall.total, 150);
    EXPECT_EQ(onWall2.total, 150);
    EXPECT_EQ(onBuilding.total, 0);

    // Starts at the wall and goes on to its parent even though the wall answered, so the wall
    // reaches 150 + 10 = 160 and the building gets its first 10.
    EXPECT_TRUE(wall.sendMessageUpwards("ApplyDamage", {10.0f}));
    EXPECT_EQ(onWall.total, 160);
    EXPECT_EQ(onBuilding.total, 10);
}

TEST(Messages, MissingReceiverLogsOnlyWhenRequired) {
    Engine engine(quietConfig());
    GameObject& crate = engine.createObject("crate");
    EXPECT_FALSE(crate.sendMessage("ApplyDamage", {1.0f}));
    EXPECT_FALSE(engine.log().contains("ApplyDamage"));
    // Unlike the send above, this one asks for a receiver, so finding none also leaves a line in
    // the log. The return value is false either way.
    EXPECT_FALSE(crate.sendMessageUpwards("start", {}, Receiver::Required));
    EXPECT_TRUE(engine.log().contains("message start has no receiver"));
}

TEST(Find, ByNamePathTagAndTypeSkipInactive) {
    Engine engine(quietConfig());
    struct Marker : Component {};
    GameObject& room = engine.createObject("Room");
    room.setTag("Room");
    GameObject& panel = engine.createObject("Panel", &room);
    panel.addComponent<Marker>();
    GameObject& hidden = engine.createObject("Hidden");
    hidden.setTag("Room");
    // Shares the tag "Room" with the active room, so the count of 1 below shows that inactive
    // objects are left out and not merely sorted last.
    hidden.setActive(false);

    EXPECT_EQ(engine.find("Panel"), &panel);
    EXPECT_EQ(engine.find("Room/Panel"), &panel);
    EXPECT_EQ(engine.find("Hidden"), nullptr);
    EXPECT_EQ(engine.findWithTag("Room"), &room);
    EXPECT_EQ(engine.findAllWithTag("Room").size(), 1u);
    EXPECT_EQ(engine.findObjectOfType<Marker>(), panel.getComponent<Marker>());
    // The panel itself is not switched off; it drops out of the search because its parent is
    // inactive.
    room.setActive(false);
    EXPECT_EQ(engine.findObjectOfType<Marker>(), nullptr);
    // The true argument includes inactive objects, which is why the marker is found here although
    // findObjectOfType has just missed it.
    EXPECT_EQ(room.getComponentInChildren<Marker>(true), panel.getComponent<Marker>());
}

TEST(TransformHierarchy, WorldAndLocalPoses) {
    Engine engine(quietConfig());
    GameObject& parent = engine.createObject("parent");
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setRotation(Quat::euler(0, 90, 0));
    GameObject& child = engine.createObject("child", &parent);
    child.transform().setLocalPosition({0, 0, 2});
    // Turned 90 degrees about y, the parent's forward is world +x.
    expectNear(parent.transform().forward(), {1, 0, 0});
    // The local offset (0, 0, 2) turns into (2, 0, 0) under the parent's rotation, and adding the
    // parent's (10, 0, 0) gives (12, 0, 0).
    expectNear(child.transform().position(), {12, 0, 0});

    GameObject& other = engine.createObject("other");
    // By default a new parent leaves the world position alone and recomputes the local one. As the
    // other object sits at the origin, both come out as (12, 0, 0).
    child.transform().setParent(&other.transform());
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().localPosition(), {12, 0, 0});
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_EQ(other.transform().child(0), &child.transform());

    // With false the local values are carried over unchanged instead, so the child's world
    // position is free to move with its new parent.
    child.transform().setParent(&parent.transform(), false);
    expectNear(child.transform().localPosition(), {12, 0, 0});
}

TEST(Templates, CopiesAreFreshGraphsPlacedWhereAsked) {
    Journal j;  // outlives the engine, which still reports to it as it closes
    Engine engine(quietConfig());
    // The builder runs again for each copy, which is why two instantiate calls give two awake
    // lines. It captures the journal by reference, so the journal has to live as long as the
    // template can be used.
    engine.templates().add("Effects/Splash", [&](Scene& s) -> GameObject& {
        GameObject& root = s.createObject("Splash");
        GameObject& drop = s.createObject("Drop", &root);
        drop.transform().setLocalPosition({0, 1, 0});
        drop.addComponent<Probe>(j, "drop");
        return root;
    });
    GameObject* a = engine.instantiate("Effects/Splash", {5, 0, 5});
    GameObject* b = engine.instantiate(TemplateRef{"Effects/Splash"}, {-5, 0, 0}, Quat::euler(0, 180, 0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(j.count("drop.awake"), 2);
    expectNear(a->transform().child(0)->position(), {5, 1, 5});
    // Half a turn about y leaves the drop's offset (0, 1, 0) as it is, so only the root's position
    // shows.
    expectNear(b->transform().child(0)->position(), {-5, 1, 0});
    EXPECT_EQ(engine.instantiate("Effects/Missing"), nullptr);
}

}  // namespace
}  // namespace st::test

namespace st::test {
namespace {

// A component that takes another object down with it, and one that adds a
// component while being switched off: teardown must survive both.
struct TakesPartnerDown : Component {
    Ref<GameObject> partner;
    void onDestroy() override {
        // The handle is checked first because the partner may already be gone, as can happen at
        // shutdown, where the teardown order is not up to this component.
        if (partner) engine().destroy(partner.get());
    }
};
struct AddsOnDisable : Component {
    void onDisable() override { gameObject().addComponent<Component>(); }
};

TEST(Destroy, NestedDestroysOutsideAFrameAndAtShutdown) {
    Journal j;
    {
        Engine engine(quietConfig());
        GameObject& a = engine.createObject("a");
        GameObject& b = engine.createObject("b");
        b.addComponent<Probe>(j, "b");
        // Destroying the first object now calls destroy again from inside its own onDestroy, and
        // both must be gone when the outer call returns.
        a.addComponent<TakesPartnerDown>().partner = Ref<GameObject>(b);
        a.addComponent<AddsOnDisable>();
        a.addComponent<Probe>(j, "a");
        Ref<GameObject> aRef(a), bRef(b);
        engine.destroy(&a);
        EXPECT_FALSE(aRef);
        EXPECT_FALSE(bRef);
        EXPECT_EQ(j.count("a.destroy"), 1);
        EXPECT_EQ(j.count("b.destroy"), 1);

        // The same chain when the engine closes.
        GameObject& c = engine.createObject("c");
        GameObject& d = engine.createObject("d");
        d.addComponent<Probe>(j, "d");
        c.addComponent<TakesPartnerDown>().partner = Ref<GameObject>(d);
        c.addComponent<AddsOnDisable>();
    }
    // Read after the block has closed the engine. A single line means the object was destroyed
    // once, not again by both its partner and the shutdown.
    EXPECT_EQ(j.count("d.destroy"), 1);
}

TEST(Messages, AHandlerMayRegisterMoreHandlers) {
    Engine engine(quietConfig());
    struct Growing : Component {
        int calls = 0;
        void awake() override {
            onMessage("ping", [this](const MessageArgs&) {
                ++calls;
                // Adds eight handlers while one is still running, so sending must cope with the
                // set of handlers growing under it. Their names differ from "ping", so each ping
                // still raises calls by one: two pings, two calls.
                for (int i = 0; i < 8; ++i) onMessage("other" + std::to_string(i), [](const MessageArgs&) {});
            });
        }
    };
    auto& g = engine.createObject("g").addComponent<Growing>();
    EXPECT_TRUE(g.gameObject().sendMessage("ping"));
    EXPECT_TRUE(g.gameObject().sendMessage("ping"));
    EXPECT_EQ(g.calls, 2);
}

}  // namespace
}  // namespace st::test
