/*
 * Checks the spline curve by itself and then the follower that moves an object along it by
 * distance. The curve tests sample points and directions and need no engine. The follower tests
 * set a speed and a path, run the engine for a known time and compare the position with speed
 * times time, including looping, stopping, disabling and pushing a physics body.
 */
#include "platform/kits/path_follower.h"

#include "kits_fixture.h"
#include "platform/physics/rigidbody.h"

namespace st::test {
namespace {

using PathTest = KitsTest;

// Closed, so the fourth side leads back to the start and the straight outline measures 40.
SplinePath square() { return SplinePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true); }

TEST(SplinePathTest, PassesThroughItsControlPointsSmoothly) {
    SplinePath path = square();
    // The corners are on the curve: some point of it lies on each.
    for (Vec3 corner : path.points()) {
        float nearest = 1e9f;
        // Samples lie 0.01 apart along the curve, so one falls within about 0.005 of each corner,
        // well inside the 0.02 allowed.
        for (float d = 0; d < path.length(); d += 0.01f) nearest = std::min(nearest, distance(path.pointAt(d), corner));
        EXPECT_LT(nearest, 0.02f);
    }
    // Through every corner it is no shorter than the square, and rounds the
    // corners without wide loops.
    EXPECT_GT(path.length(), 40.0f);
    EXPECT_LT(path.length(), 48.0f);
    // No kinks: the direction turns a little at a time.
    for (float d = 0; d < path.length(); d += 0.1f)
        EXPECT_GT(dot(path.directionAt(d), path.directionAt(d + 0.1f)), 0.98f) << "at " << d;
    // One unit past the full length is the same place as one unit from the start.
    EXPECT_LT(distance(path.pointAt(path.length() + 1), path.pointAt(1)), 1e-3f) << "closed: wraps";
}

TEST(SplinePathTest, OpenPathEndsAtItsEndsAndAShortOneStaysPut) {
    SplinePath line({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}, false);
    EXPECT_NEAR(line.length(), 8.0f, 1e-3f);
    // On an open path distances outside the range hold at the nearer end instead of wrapping.
    EXPECT_LT(distance(line.pointAt(-3), {0, 0, 0}), 1e-4f);
    EXPECT_LT(distance(line.pointAt(99), {8, 0, 0}), 1e-4f);
    EXPECT_LT(distance(line.pointAt(3), {3, 0, 0}), 1e-3f);
    SplinePath dot({{1, 2, 3}}, true);
    // A single point has no length, so every distance must give that point, even on a closed path.
    EXPECT_EQ(dot.length(), 0.0f);
    EXPECT_EQ(dot.pointAt(5), (Vec3{1, 2, 3}));
}

TEST_F(PathTest, FollowerMovesAtItsSpeedFacingTheWayItGoes) {
    GameObject& car = engine.createObject("car");
    auto& follow = car.addComponent<PathFollower>();
    follow.speed = 4;
    follow.setPath(square(), 0);
    // No frame has run yet, so setPath itself must have moved the object.
    EXPECT_EQ(car.transform().position(), (Vec3{0, 0, 0})) << "on the path at once";

    Vec3 last = car.transform().position();
    for (int i = 0; i < 200; ++i) {
        engine.frame();
        Vec3 p = car.transform().position();
        // A frame lasts 0.02 s, so each step is 0.08 units. The straight distance is a little
        // shorter than the curve, hence the tolerance.
        EXPECT_NEAR(distance(p, last), 4 * 0.02f, 0.01f) << "steady along the curve, frame " << i;
        Vec3 facing = car.transform().forward();
        EXPECT_GT(dot(facing, (p - last).normalized()), 0.95f);
        last = p;
    }
    // 200 frames are 4 seconds, so 16 units along a path of more than 40.
    EXPECT_NEAR(follow.distance(), std::fmod(4.0f * 4, follow.path()->length()), 1e-3f);
}

TEST_F(PathTest, LoopsOrStopsAtTheEnd) {
    for (bool loop : {true, false}) {
        // A separate engine for each case keeps the first bus and its clock out of the second run.
        Engine e(config());
        GameObject& bus = e.createObject("bus");
        auto& follow = bus.addComponent<PathFollower>();
        int ends = 0;
        follow.onPathEnd = [&] { ++ends; };
        follow.loop = loop;
        follow.speed = 5;
        follow.setPath(SplinePath({{0, 0, 0}, {10, 0, 0}}, false));
        e.runSeconds(2.5);  // 12.5 units on a 10-unit road
        if (loop) {
            // 12.5 units wrap to 2.5. The tolerance is wider than one frame's step of 0.1.
            EXPECT_NEAR(bus.transform().position().x, 2.5f, 0.15f) << "started over";
            EXPECT_FALSE(follow.finished());
            EXPECT_EQ(ends, 0);
        } else {
            EXPECT_NEAR(bus.transform().position().x, 10.0f, 1e-3f);
            EXPECT_TRUE(follow.finished());
            // The follower reaches the end after 2 seconds and then waits for half a second,
            // during which the callback must not fire again.
            EXPECT_EQ(ends, 1);
        }
    }
}

TEST_F(PathTest, SwitchedOffOrClearedItStaysWhereItIs) {
    GameObject& car = engine.createObject("car");
    auto& follow = car.addComponent<PathFollower>();
    follow.speed = 5;
    follow.setPath(square());
    seconds(1);
    Vec3 here = car.transform().position();

    follow.setEnabled(false);
    seconds(1);
    EXPECT_EQ(car.transform().position(), here);

    follow.setEnabled(true);
    follow.clearPath();
    seconds(1);
    EXPECT_EQ(car.transform().position(), here);
    EXPECT_FALSE(follow.hasPath());

    car.transform().setPosition({50, 0, 50});  // thrown off the road: nobody pulls it back
    seconds(1);
    EXPECT_EQ(car.transform().position(), (Vec3{50, 0, 50}));
}

TEST_F(PathTest, AKinematicCarOnItsPathPushesWhatItMeets) {
    floor();
    GameObject& car = engine.createObject("car");
    car.addComponent<BoxCollider>().setSize({2, 1, 4});
    // A kinematic body is moved by its transform and isn't pushed back by contacts, so the
    // follower keeps control of the car.
    car.addComponent<Rigidbody>().setKinematic(true);
    auto& follow = car.addComponent<PathFollower>();
    follow.speed = 6;
    follow.setPath(SplinePath({{0, 0.5f, -10}, {0, 0.5f, 30}}, false));

    GameObject& crate = engine.createObject("crate");
    crate.transform().setPosition({0, 0.5f, 0});
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>();
    seconds(3);
    // In 3 seconds the car covers 18 units, from -10 to 8, straight through the crate's starting
    // place at 0.
    EXPECT_GT(crate.transform().position().z, 5.0f);
}

}  // namespace
}  // namespace st::test
