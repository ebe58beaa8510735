/*
 * Checks how rigid bodies move: free fall, forces, explosions, pushes from a kinematic box, moves
 * made through the transform, and shapes held by children or meshes. A test builds its scene with
 * the fixture's helpers, runs frames of one 0.02 s physics step, then compares position or
 * velocity with a value worked out by hand. The tests that loop over a table of cases make a new
 * engine per case, so no speed or object carries over. Forces are added between frames and read
 * back as velocity after the next frame.
 */
#include "physics_fixture.h"

namespace st::test {
namespace {

using BodyTest = PhysicsTest;

TEST_F(BodyTest, KinematicBodyHoldsUntilItBecomesDynamicThenFalls) {
    ground();
    GameObject& car = dynamicBox("car", {0, 5, 0}, {2, 1, 4});
    auto& body = *car.getComponent<Rigidbody>();
    body.setKinematic(true);
    steps(50);
    // Exact equality on purpose: 50 steps are a full second, and gravity may not shift a kinematic
    // body by even a rounding error.
    EXPECT_EQ(car.transform().position().y, 5.0f);

    body.setKinematic(false);
    steps(10);
    // Ten steps are 0.2 s, so the drop is 0.5 * 9.81 * 0.04 = 0.196 and the speed about 1.96. The
    // tolerance covers the gap between stepped motion and the exact formula.
    float y = car.transform().position().y;
    EXPECT_LT(y, 5.0f);
    EXPECT_NEAR(y, 5 - 0.5f * 9.81f * 0.2f * 0.2f, 0.05f) << "free fall from rest";
    EXPECT_LT(body.velocity().y, -1.5f);

    steps(150);
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.05f) << "lands";

    body.setKinematic(true);  // the wreck stops moving
    // Read with no step in between: going kinematic has to clear the velocity at once.
    EXPECT_EQ(body.velocity(), Vec3{});
    car.transform().setPosition({10, 3, 0});
    steps(10);
    EXPECT_EQ(car.transform().position(), (Vec3{10, 3, 0}));
}

TEST_F(BodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // after one 0.02 s step, for 10 units on mass 2
    };
    // Force and Acceleration act over the 0.02 s step, the other two at once; Force and Impulse
    // are divided by the mass. In table order 10 units give 0.1, 0.2, 5 and 10.
    for (Case c : {Case{ForceMode::Force, 10 * 0.02f / 2}, Case{ForceMode::Acceleration, 10 * 0.02f},
                   Case{ForceMode::Impulse, 10.0f / 2}, Case{ForceMode::VelocityChange, 10}}) {
        Engine e(stepPerFrame());
        GameObject& o = e.createObject("ball");
        o.addComponent<SphereCollider>();
        auto& rb = o.addComponent<Rigidbody>();
        rb.setMass(2);
        rb.setUseGravity(false);
        e.frame();
        rb.addForce({10, 0, 0}, c.mode);
        e.frame();
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-3f) << static_cast<int>(c.mode);
    }
}

TEST_F(BodyTest, ForceOnAKinematicBodyDoesNothing) {
    GameObject& o = dynamicBox("car", {0, 5, 0});
    auto& rb = *o.getComponent<Rigidbody>();
    rb.setKinematic(true);
    // On the default mass of 1 this would mean 550 units/s, about 55 units of rise in five steps,
    // if the body took it.
    rb.addForce({0, 550, 0}, ForceMode::Impulse);
    steps(5);
    EXPECT_EQ(o.transform().position().y, 5.0f);
}

// Bodies around an explosion: pushed away from a point below the centre,
// full strength at the centre, nothing at and beyond the radius.
TEST_F(BodyTest, ExplosionForceFallsOffWithDistanceAndLifts) {
    struct Case {
        float distance;
        float falloff;
    };
    const float power = 100, radius = 4, lift = 3;
    const Vec3 centre{0, 10, 0};
    // Falloff is 1 - distance / radius, held at 0 from the radius on: 0.5 gives 0.875, 2 gives
    // 0.5. No mass is set, so the expected speeds rely on a body starting with mass 1.
    for (Case c : {Case{0.5f, 1 - 0.5f / 4}, Case{2, 0.5f}, Case{3.5f, 1 - 3.5f / 4}, Case{4.5f, 0}, Case{8, 0}}) {
        Engine e(stepPerFrame());
        GameObject& o = e.createObject("crate");
        o.transform().setPosition(centre + Vec3{c.distance, 0, 0});
        o.addComponent<BoxCollider>();
        auto& rb = o.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        e.frame();
        rb.addExplosionForce(power, centre, radius, lift, ForceMode::Impulse);
        e.frame();
        Vec3 v = rb.velocity();
        EXPECT_NEAR(v.length(), power * c.falloff, 0.01f) << "at " << c.distance;
        // A body out of reach has zero velocity, which has no direction to compare.
        if (c.falloff > 0) {
            // The push comes from lift units below the centre, so at distance 2 it points along
            // (2, 3), normalized (0.555, 0.832). Its strength still goes by the distance to the
            // centre itself.
            Vec3 expected = Vec3{c.distance, lift, 0}.normalized();
            EXPECT_NEAR(v.normalized().x, expected.x, 1e-3f);
            EXPECT_NEAR(v.normalized().y, expected.y, 1e-3f) << "thrown up as well as out";
        }
    }
}

TEST_F(BodyTest, ExplosionWithoutRadiusPushesFullyAndStraightUpAtTheCentre) {
    GameObject& o = object("crate", {0, 1, 0});
    o.addComponent<BoxCollider>();
    auto& rb = o.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    engine.frame();
    // Radius 0 stands for no falloff, and a body exactly on the centre with no lift has no outward
    // direction, so up is the fallback.
    rb.addExplosionForce(7, {0, 1, 0}, 0, 0, ForceMode::VelocityChange);
    engine.frame();
    EXPECT_NEAR(rb.velocity().y, 7.0f, 1e-3f);
}

TEST_F(BodyTest, KinematicBodyMovedByItsTransformPushesDynamicOnes) {
    ground();
    GameObject& car = box("car", {-3, 0.5f, 0}, {2, 1, 2});
    car.addComponent<Rigidbody>().setKinematic(true);
    // The car's front starts at x = -2 and the crate's near face is at -0.5, so they meet after 15
    // of the 50 frames. The front ends at x = 3, well past the bound checked below.
    GameObject& crate = dynamicBox("crate", {0, 0.5f, 0});
    for (int i = 0; i < 50; ++i) {
        car.transform().translate({0.1f, 0, 0});  // 5 units a second
        engine.frame();
    }
    EXPECT_GT(crate.transform().position().x, 1.0f);
}

TEST_F(BodyTest, DynamicBodyMovedByGameCodeGoesOnFromThere) {
    ground();
    GameObject& crate = dynamicBox("crate", {0, 0.5f, 0});
    steps(5);
    crate.transform().setPosition({20, 4, 0});
    // One step from rest drops the crate only about 0.004, enough to show that it falls from 4 and
    // was not pulled back to its old place.
    steps(1);
    EXPECT_NEAR(crate.transform().position().x, 20.0f, 1e-4f);
    EXPECT_LT(crate.transform().position().y, 4.0f) << "falls from the new place";
    steps(100);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(BodyTest, ChildCollidersMoveWithTheParentsBody) {
    ground();
    GameObject& car = object("car", {0, 3, 0});
    std::vector<BoxCollider*> wheels;
    for (float x : {-1.0f, 1.0f}) {
        GameObject& wheel = engine.createObject("wheel", &car);
        // A wheel's unit box reaches 0.5 below its own centre, which is 0.5 below the car, so the
        // car comes to rest at y = 1.
        wheel.transform().setLocalPosition({x, -0.5f, 0});
        wheels.push_back(&wheel.addComponent<BoxCollider>());
    }
    // The body is added after the wheels' colliders, so it has to take over boxes that are already
    // there.
    auto& rb = car.addComponent<Rigidbody>();
    EXPECT_EQ(wheels[0]->attachedRigidbody(), &rb);
    steps(150);
    EXPECT_NEAR(car.transform().position().y, 1.0f, 0.05f) << "the body rests on its children's boxes";
    EXPECT_NEAR(wheels[1]->transform().position().y, 0.5f, 0.05f);

    // Without the body the boxes are scenery again.
    engine.destroy(&rb);
    engine.frame();
    EXPECT_EQ(wheels[0]->attachedRigidbody(), nullptr);
    EXPECT_TRUE(wheels[0]->inWorld());
}

TEST_F(BodyTest, ConvexMeshBodyRestsOnAStaticTriangleMesh) {
    auto floor = std::make_shared<CollisionMesh>();
    floor->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    floor->indices = {0, 1, 2, 0, 2, 3};
    object("terrain", {}).addComponent<MeshCollider>().setMesh(floor);
    auto pyramid = std::make_shared<CollisionMesh>();
    pyramid->vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1, 0}};
    // Four sides, then the two triangles of the base. The base lies at y = 0 in the mesh, so the
    // rock's position ends at 0 and not at half its height.
    pyramid->indices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2};
    GameObject& rock = object("rock", {0, 2, 0});
    auto& mc = rock.addComponent<MeshCollider>();
    mc.setMesh(pyramid);
    mc.setConvex(true);
    rock.addComponent<Rigidbody>();
    steps(150);
    EXPECT_NEAR(rock.transform().position().y, 0.0f, 0.05f);
    Bounds b = mc.bounds();
    EXPECT_NEAR(b.extents.y, 0.5f, 0.05f);
}

}  // namespace
}  // namespace st::test
