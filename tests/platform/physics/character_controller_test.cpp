/*
 * Checks the character controller: falling and standing, walking into walls, steps and slopes, and
 * pushing itself out of an overlap. A frame is run first and the controller is moved after it,
 * because the moves go by that frame's time. simpleMove takes a speed and adds gravity itself,
 * while move takes a distance and leaves any falling speed to the caller. Most starting heights
 * are y = 1.02, which puts the bottom of a capsule 2 high just 0.02 above the ground.
 */
#include "physics_fixture.h"

namespace st::test {
namespace {

using ControllerTest = PhysicsTest;

// Holds for a capsule centred on its object: at y = 1.02 and height 2 the bottom is at 0.02.
float bottomOf(const CharacterController& cc) { return cc.transform().position().y - cc.height() / 2; }

TEST_F(ControllerTest, FallsUnderGravityAndStandsOnTheGround) {
    ground();
    CharacterController& cc = controller("spider", {0, 6, 0});
    engine.frame();
    cc.simpleMove({});
    EXPECT_FALSE(cc.isGrounded());

    // Half a second of free fall: v = g t, like a stone.
    for (int i = 1; i < 25; ++i) {
        engine.frame();
        cc.simpleMove({});
    }
    EXPECT_FALSE(cc.isGrounded());
    EXPECT_NEAR(cc.velocity().y, -9.81f * 0.5f, 0.25f);

    for (int i = 0; i < 100; ++i) {
        engine.frame();
        cc.simpleMove({});
    }
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(bottomOf(cc), 0.0f, 0.05f) << "stands on the ground, not in it";
    // Tighter than the check above on one side: the capsule may hover up to 0.05 but sink no more
    // than 0.001.
    EXPECT_GE(bottomOf(cc), -0.001f);
    EXPECT_NEAR(cc.velocity().y, 0.0f, 1e-3f);
}

TEST_F(ControllerTest, SimpleMoveIgnoresTheVerticalPartOfItsSpeed) {
    ground();
    CharacterController& cc = controller("spider", {0, 1.02f, 0});
    for (int i = 0; i < 50; ++i) {
        engine.frame();
        // If the 50 counted, the spider would rise by about a unit per frame; only the 2 along x
        // may show.
        cc.simpleMove({2, 50, 0});
    }
    Vec3 p = cc.transform().position();
    EXPECT_NEAR(p.x, 2.0f, 0.05f) << "2 units per second for one second";
    EXPECT_NEAR(p.y, 1.0f, 0.05f);
    EXPECT_TRUE(cc.isGrounded());
}

// The creature's own vertical motion keeps accumulating while it stands:
// the ground holds it up, and off a ledge it drops at that speed at once.
TEST_F(ControllerTest, WalkingOffALedgeFallsAtTheAccumulatedSpeed) {
    box("platform", {0, -0.5f, 0}, {10, 1, 10});
    box("far ground", {0, -30.5f, 0}, {200, 1, 200});
    CharacterController& cc = controller("spider", {0, 1.02f, 0});

    const float gravity = 2;
    float vy = 0;
    // vy belongs to the test and is not reset on landing. move takes a distance, so the speed is
    // multiplied by the frame time once more.
    auto verticalStep = [&] {
        float frame = engine.time().deltaTime;
        vy -= gravity * frame;
        cc.move({0, vy * frame, 0});
    };
    for (int i = 0; i < 500; ++i) {  // ten seconds on the platform
        engine.frame();
        verticalStep();
    }
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(bottomOf(cc), 0.0f, 0.05f);
    // 500 frames * 0.02 s * 2 = 20 units/s, built up while the platform held the spider in place.
    EXPECT_NEAR(vy, -20.0f, 0.01f);

    engine.frame();
    // The platform ends at x = 5 and the radius is 0.5, so a centre at 6 is clear of the edge. The
    // far ground is 30 units down and cannot cut the drop short.
    cc.move({6, 0, 0});  // off the edge
    // Taken after the sideways move, so the drop holds the vertical step alone: 20.04 * 0.02 =
    // 0.4008. Starting from zero speed it would be 0.0008.
    float before = cc.transform().position().y;
    verticalStep();
    float drop = before - cc.transform().position().y;
    EXPECT_NEAR(drop, -vy * engine.time().deltaTime, 1e-3f) << "not from zero speed";
    EXPECT_FALSE(cc.isGrounded());
}

TEST_F(ControllerTest, SlidesAlongAWallItRunsIntoAtAnAngle) {
    ground();
    box("wall", {2.5f, 1, 0}, {1, 4, 40});  // its face at x = 2
    CharacterController& cc = controller("spider", {0, 1.02f, 0});
    for (int i = 0; i < 50; ++i) {
        engine.frame();
        cc.simpleMove({3, 0, 3});
    }
    // Unhindered, one second at 3 units/s would reach x = 3. The wall's face at 2 less the radius
    // of 0.5 stops the centre at 1.5, while z gets its full 3.
    Vec3 p = cc.transform().position();
    EXPECT_LE(p.x, 1.5f);
    EXPECT_GT(p.x, 1.4f) << "pressed against the wall";
    EXPECT_NEAR(p.z, 3.0f, 0.1f) << "the part along the wall is kept";
    EXPECT_TRUE(cc.collisionFlags() & CollidedSides);
}

TEST_F(ControllerTest, ClimbsLowStepsAndIsStoppedByHighOnes) {
    struct Case {
        float height;
        bool climbs;
    };
    // No step limit is set, so the two heights lie on either side of the controller's default.
    for (Case c : {Case{0.2f, true}, Case{0.6f, false}}) {
        Engine e(stepPerFrame());
        auto& g = e.createObject("ground").addComponent<BoxCollider>();
        g.setSize({200, 1, 200});
        g.transform().setPosition({0, -0.5f, 0});
        auto& step = e.createObject("step").addComponent<BoxCollider>();
        step.setSize({4, c.height, 10});
        // The step's near face is at x = 1, so a blocked capsule of radius 0.5 stops with its
        // centre at 0.5. 60 frames at 2 units/s would otherwise cover 2.4.
        step.transform().setPosition({3, c.height / 2, 0});
        auto& cc = e.createObject("spider").addComponent<CharacterController>();
        cc.transform().setPosition({0, 1.02f, 0});
        for (int i = 0; i < 60; ++i) {
            e.frame();
            cc.simpleMove({2, 0, 0});
        }
        Vec3 p = cc.transform().position();
        if (c.climbs) {
            EXPECT_GT(p.x, 1.5f) << "height " << c.height;
            EXPECT_NEAR(p.y - 1, c.height, 0.06f) << "stands on the step";
        } else {
            EXPECT_LT(p.x, 0.51f) << "height " << c.height;
            EXPECT_NEAR(p.y, 1.0f, 0.05f);
        }
    }
}

TEST_F(ControllerTest, WalksUpAGentleSlope) {
    ground();
    GameObject& ramp = box("ramp", {3, 0, 0}, {6, 0.2f, 6});
    // Turned about its centre at x = 3, the ramp has its lower half under the ground and comes out
    // near x = 2.7. Four units of walking at most end about 0.47 up, hence the bound of 1.2 for a
    // centre that stands at 1 on flat ground.
    ramp.transform().setRotation(Quat::euler(0, 0, 20));  // rises toward +x
    CharacterController& cc = controller("spider", {0, 1.02f, 0});
    for (int i = 0; i < 100; ++i) {
        engine.frame();
        cc.simpleMove({2, 0, 0});
    }
    Vec3 p = cc.transform().position();
    EXPECT_GT(p.x, 3.0f);
    EXPECT_GT(p.y, 1.2f) << "went up the ramp";
}

TEST_F(ControllerTest, StandsOnATriangleMesh) {
    auto quad = std::make_shared<CollisionMesh>();
    quad->vertices = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    quad->indices = {0, 1, 2, 0, 2, 3};
    object("terrain", {}).addComponent<MeshCollider>().setMesh(quad);
    CharacterController& cc = controller("spider", {0, 3, 0});
    for (int i = 0; i < 100; ++i) {
        engine.frame();
        cc.simpleMove({1, 0, 0});
    }
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(bottomOf(cc), 0.0f, 0.05f);
    // simpleMove carries the spider sideways in the air too, so the two seconds give 2 units
    // although part of them is spent falling.
    EXPECT_NEAR(cc.transform().position().x, 2.0f, 0.1f);
}

TEST_F(ControllerTest, DoesNotMoveWhileSwitchedOffOrWhileTimeStands) {
    ground();
    CharacterController& cc = controller("spider", {0, 1.02f, 0});
    engine.frame();
    cc.setEnabled(false);
    EXPECT_EQ(cc.move({1, 0, 0}), CollidedNone);
    EXPECT_EQ(cc.transform().position().x, 0.0f);

    cc.setEnabled(true);
    engine.setTimeScale(0);
    engine.frame();
    // simpleMove turns speed into distance with the frame time, which is 0 here, so even speed 5
    // covers nothing.
    cc.simpleMove({5, 0, 0});
    EXPECT_EQ(cc.transform().position().x, 0.0f);
}

TEST_F(ControllerTest, PushesOutOfAColliderSwitchedOnAroundIt) {
    ground();
    CharacterController& cc = controller("spider", {0, 1.02f, 0});
    engine.frame();
    box("crate", {0.9f, 1, 0}, {1, 1, 1});  // overlaps the capsule's side
    // The crate's face at x = 0.4 cuts 0.1 into the capsule's side at 0.5. The move has no
    // sideways part, so a shift to about -0.1 can come only from separating the two.
    cc.move({0, -0.01f, 0});
    EXPECT_LT(cc.transform().position().x, -0.09f);
}

}  // namespace
}  // namespace st::test
