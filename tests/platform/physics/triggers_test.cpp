/*
 * Checks when trigger volumes fire their enter, stay and exit hooks, and what counts as an
 * overlap. A test places a volume and something in or near it, runs a known number of physics
 * steps and reads the hook counts from ContactLog components. The sum behind the expected numbers
 * is that n steps of overlap give one enter and n - 1 stays. Tests that loop over variants build a
 * fresh Engine per round, so counts from one round can't leak into the next; the others use the
 * fixture's engine.
 */
#include "physics_fixture.h"

namespace st::test {
namespace {

using TriggerTest = PhysicsTest;

// A kinematic body carried through a trigger volume, one step at a time.
struct Crossing {
    // Plain addresses of what the fixture helpers return by reference. Nothing here deletes them,
    // so they are good only while those objects live.
    GameObject* zone;
    GameObject* mover;
    ContactLog* zoneLog;
    ContactLog* moverLog;
};

class TriggerCrossing : public PhysicsTest {
protected:
    // Not gtest's SetUp: the lower-case name means nothing calls it automatically, and a test must
    // call it with the mover's start. The zone spans -2 to 2 on each axis and both objects get a
    // log, so either side of the pair can be checked.
    Crossing setUp(Vec3 moverStart) {
        GameObject& zone = box("zone", {0, 0, 0}, {4, 4, 4}, true);
        GameObject& mover = box("mover", moverStart, {1, 1, 1});
        // The body makes the mover reportable: two colliders without one are a static pair, which
        // yields no hooks (see StaticCollidersInsideAVolumeAreNotReported). Kinematic leaves its
        // position to the test rather than to gravity.
        mover.addComponent<Rigidbody>().setKinematic(true);
        return {&zone, &mover, &log(zone), &log(mover)};
    }
};

TEST_F(TriggerCrossing, EnterStayEveryStepThenExit) {
    Crossing c = setUp({-5, 0, 0});
    // 0.25 units a step: the 1-unit box overlaps the 4-unit zone between
    // x = -2.5 and 2.5.
    int inside = 0;
    for (int i = 0; i <= 40; ++i) {
        // Starting at -5 would put i = 10 at exactly -2.5, where touching could count either way.
        // With -5.1, i = 11 (x = -2.35) is the first step inside and i = 30 (x = 2.4) the last, so
        // inside ends at 20 and 19 stays are expected; i = 31 (x = 2.65) brings the exit.
        float x = -5.1f + 0.25f * i;  // never exactly face to face
        c.mover->transform().setPosition({x, 0, 0});
        engine.frame();
        if (x > -2.5f && x < 2.5f) ++inside;
    }
    // Both objects must hear the same sequence, whichever of them is the trigger.
    for (ContactLog* l : {c.zoneLog, c.moverLog}) {
        EXPECT_EQ(l->count("enter"), 1);
        EXPECT_EQ(l->count("stay"), inside - 1) << "the first step inside is the enter";
        EXPECT_EQ(l->count("exit"), 1);
        EXPECT_EQ(l->count("collision"), 0) << "a trigger volume is not a collision";
    }
    EXPECT_EQ(c.zoneLog->count("enter", "mover"), 1);
    EXPECT_EQ(c.moverLog->count("enter", "zone"), 1);
}

TEST_F(TriggerCrossing, ExitWhenTheColliderInsideGoesAway) {
    enum class Way { Destroyed, SwitchedOff, ObjectSwitchedOff };
    // Three ways for a collider to vanish without moving out: its object destroyed, the collider
    // alone disabled, the whole object deactivated. Each must still end the overlap with an exit.
    for (Way way : {Way::Destroyed, Way::SwitchedOff, Way::ObjectSwitchedOff}) {
        SCOPED_TRACE(static_cast<int>(way));
        Engine e(stepPerFrame());
        auto& zoneBox = e.createObject("zone").addComponent<BoxCollider>();
        zoneBox.setSize({4, 4, 4});
        zoneBox.setTrigger(true);
        auto& zoneLog = zoneBox.gameObject().addComponent<ContactLog>();
        GameObject& mover = e.createObject("mover");
        mover.addComponent<SphereCollider>();
        mover.addComponent<Rigidbody>().setKinematic(true);
        e.runFrames(3);
        // Three frames of overlap give one enter and two stays. Asserting this first makes sure
        // there is an overlap to end.
        ASSERT_EQ(zoneLog.count("enter"), 1);
        ASSERT_EQ(zoneLog.count("stay"), 2);

        switch (way) {
            case Way::Destroyed: e.destroy(&mover); break;
            case Way::SwitchedOff: mover.getComponent<SphereCollider>()->setEnabled(false); break;
            default: mover.setActive(false); break;
        }
        e.runFrames(5);
        // The exit must still name the mover, even when that object has been destroyed.
        EXPECT_EQ(zoneLog.count("exit", "mover"), 1);
        EXPECT_EQ(zoneLog.count("stay"), 2) << "no stays after it went";
    }
}

TEST_F(TriggerCrossing, TheOneInsideHearsWhenTheVolumeIsSwitchedOff) {
    Crossing c = setUp({0, 0, 0});
    steps(2);
    // Here the volume's own collider goes while both objects live on, so both sides expect the
    // exit.
    c.zone->getComponent<BoxCollider>()->setEnabled(false);
    steps(2);
    EXPECT_EQ(c.moverLog->count("exit", "zone"), 1);
    EXPECT_EQ(c.zoneLog->count("exit", "mover"), 1) << "its object is still there";
    c.zone->getComponent<BoxCollider>()->setEnabled(true);
    steps(2);
    // Switching the volume back on starts a new overlap, so the enter count goes from 1 to 2
    // although the mover never moved.
    EXPECT_EQ(c.moverLog->count("enter", "zone"), 2);
}

// The game relies on hooks reaching switched-off components: only their
// per-frame steps stop.
TEST_F(TriggerCrossing, HooksReachSwitchedOffComponents) {
    Crossing c = setUp({0, 0, 0});
    // Disabled before the first step, so even the enter has to reach a component that is switched
    // off.
    c.zoneLog->setEnabled(false);
    steps(4);
    EXPECT_EQ(c.zoneLog->count("enter"), 1);
    EXPECT_EQ(c.zoneLog->count("stay"), 3);
}

TEST_F(TriggerTest, StaticCollidersInsideAVolumeAreNotReported) {
    GameObject& zone = box("zone", {}, {4, 4, 4}, true);
    auto& zoneLog = log(zone);
    // Neither box has a Rigidbody, so the full overlap of post and zone must leave the log empty.
    box("post", {}, {1, 1, 1});
    steps(5);
    EXPECT_TRUE(zoneLog.lines.empty());
}

TEST_F(TriggerTest, AControllerStandingStillInsideStaysEveryStep) {
    ground();
    GameObject& zone = box("house zone", {0, 1, 0}, {6, 3, 6}, true);
    auto& zoneLog = log(zone);
    CharacterController& cc = controller("spider", {0, 1.02f, 0});
    auto& spiderLog = log(cc.gameObject());
    steps(10);
    EXPECT_EQ(zoneLog.count("enter", "spider"), 1);
    // Ten steps make one enter and nine stays. The controller is never told to move, so the stays
    // can't depend on motion.
    EXPECT_EQ(zoneLog.count("stay", "spider"), 9);
    EXPECT_EQ(spiderLog.count("stay", "house zone"), 9);
    EXPECT_EQ(spiderLog.count("enter", "ground"), 0) << "solid ground is no trigger";
}

TEST_F(TriggerTest, ARestingBodyStaysInsideAfterItFallsAsleep) {
    ground();
    GameObject& zone = box("zone", {0, 1, 0}, {4, 2, 4}, true);
    auto& zoneLog = log(zone);
    GameObject& crate = dynamicBox("crate", {0, 0.6f, 0});
    steps(300);
    EXPECT_TRUE(crate.getComponent<Rigidbody>()->isSleeping());
    // When the crate fell asleep isn't known in advance, so only the stays added by the next ten
    // steps are compared.
    int before = zoneLog.count("stay");
    steps(10);
    EXPECT_EQ(zoneLog.count("stay") - before, 10);
    EXPECT_EQ(zoneLog.count("exit"), 0);
}

TEST_F(TriggerCrossing, NothingHappensWhileTimeStands) {
    Crossing c = setUp({0, 0, 0});
    steps(2);
    engine.setTimeScale(0);
    steps(10);
    // Two steps gave the enter and one stay; the ten at time scale 0 must add nothing. The single
    // step after time resumes brings the count to 2.
    EXPECT_EQ(c.zoneLog->count("stay"), 1);
    engine.setTimeScale(1);
    steps(1);
    EXPECT_EQ(c.zoneLog->count("stay"), 2);
}

// Trigger volumes are tested for overlap alone: the answer must be right
// at the surface, whatever the shapes.
TEST(TriggerShapes, OverlapIsTellingJustInsideFromJustOutside) {
    enum class Other { Sphere, CapsuleSide, CapsuleEnd, TwoBoxBody, Floor, TurnedBox };
    struct Case {
        Other other;
        const char* name;
    };
    for (Case c : {Case{Other::Sphere, "sphere"}, Case{Other::CapsuleSide, "capsule side"},
                   Case{Other::CapsuleEnd, "capsule end"}, Case{Other::TwoBoxBody, "body of two boxes"},
                   Case{Other::Floor, "triangle mesh"}, Case{Other::TurnedBox, "turned volume"}}) {
        // The gap moves the tested surface 0.05 into the volume when negative and 0.05 clear of it
        // when positive.
        for (float gap : {-0.05f, 0.05f}) {
            SCOPED_TRACE(std::string(c.name) + (gap < 0 ? " just inside" : " just outside"));
            Engine e(stepPerFrame());
            // The volume: a 2-unit box at the origin, or a ball over a floor.
            GameObject& zone = e.createObject("zone");
            auto& log = zone.addComponent<ContactLog>();
            GameObject& other = e.createObject("other");
            // One object of the pair needs a body for hooks to fire. The floor case gives it to
            // the ball, the other cases to the other object.
            auto moving = [](GameObject& o) {
                auto& rb = o.addComponent<Rigidbody>();
                rb.setKinematic(true);
            };
            if (c.other == Other::Floor) {
                auto floor = std::make_shared<CollisionMesh>();
                floor->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
                floor->indices = {0, 1, 2, 0, 2, 3};
                other.addComponent<MeshCollider>().setMesh(floor);
                auto& ball = zone.addComponent<SphereCollider>();
                ball.setTrigger(true);
                moving(zone);
                // The ball's centre sits one radius above the floor plus the gap, so its lowest
                // point is at y = -0.05 or 0.05. x and z differ to keep it off the diagonal shared
                // by the two triangles.
                zone.transform().setPosition({0.3f, 0.5f + gap, 0.2f});
            } else {
                auto& box = zone.addComponent<BoxCollider>();
                box.setSize({2, 2, 2});
                box.setTrigger(true);
                switch (c.other) {
                    case Other::Sphere:
                        other.addComponent<SphereCollider>();
                        // The box face is at x = 1 and the sphere's radius is 0.5, so its near
                        // point lies at 1 + gap: 0.95 or 1.05.
                        other.transform().setPosition({1.5f + gap, 0.2f, 0});
                        break;
                    case Other::CapsuleSide:
                        other.addComponent<CapsuleCollider>();
                        other.transform().setPosition({0, 0, 1.5f + gap});
                        break;
                    case Other::CapsuleEnd:
                        other.addComponent<CapsuleCollider>();
                        other.transform().setPosition({0, 2 + gap, 0});
                        break;
                    case Other::TwoBoxBody: {
                        for (float x : {0.0f, 3.0f}) {
                            GameObject& part = e.createObject("part", &other);
                            part.transform().setLocalPosition({x, 0, 0});
                            part.addComponent<BoxCollider>();
                        }
                        // The far part's centre is at -1.5 - gap and its face at -1 - gap, which
                        // is -0.95 inside and -1.05 outside. The near part stays well away, so the
                        // body is found only if its second box is tested too.
                        other.transform().setPosition({-4.5f - gap, 0, 0});  // the far part's face near x = -1
                        break;
                    }
                    default:  // the volume turned by 45 degrees: its corner at x = sqrt(2)
                        zone.transform().setRotation(Quat::euler(0, 45, 0));
                        other.addComponent<SphereCollider>().setRadius(0.25f);
                        // Unturned, the box would end at x = 1 and miss the sphere in both cases,
                        // so the inside case proves that rotation counts.
                        other.transform().setPosition({std::sqrt(2.0f) + 0.25f + gap, 0, 0});
                        break;
                }
                moving(other);
            }
            e.runFrames(2);
            // The second frame turns a standing overlap into a stay, so the enter count remains 1.
            EXPECT_EQ(log.count("enter"), gap < 0 ? 1 : 0);
        }
    }
}

// Physics-step callbacks, then the simulation, then the contact hooks.
TEST_F(TriggerTest, HooksComeAfterTheStepsFixedUpdate) {
    struct Order : Component {
        std::vector<std::string>* journal;
        void fixedUpdate() override { journal->push_back("fixed"); }
        void onTriggerStay(Collider&) override { journal->push_back("stay"); }
        void onTriggerEnter(Collider&) override { journal->push_back("enter"); }
    };
    std::vector<std::string> journal;
    GameObject& zone = box("zone", {}, {4, 4, 4}, true);
    // The journal pointer has no initial value and must be set before the first step, since the
    // hooks write through it.
    zone.addComponent<Order>().journal = &journal;
    GameObject& mover = box("mover", {}, {1, 1, 1});
    mover.addComponent<Rigidbody>().setKinematic(true);
    steps(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"fixed", "enter", "fixed", "stay", "fixed", "stay"}));
}

}  // namespace
}  // namespace st::test

namespace st::test {
namespace {

// The parameter is the number of steps run before the body is moved.
class KinematicPlacement : public PhysicsTest, public ::testing::WithParamInterface<int> {};

// A kinematic body placed by game code before any step (as a scene or a test
// does right after creating it) must be seen where it was put.
TEST_P(KinematicPlacement, MovedBeforeTheFirstStepIsSeenWhereItWasPut) {
    GameObject& zone = box("zone", {0, 1, 0}, {4, 2, 4}, true);
    ContactLog& zoneLog = log(zone);
    // Starts 50 units away, so an enter can come only from the position set later.
    GameObject& player = box("player", {50, 1, 0}, {1, 1, 1});
    player.addComponent<Rigidbody>().setKinematic(true);
    steps(GetParam());  // 0: moved before any step; 1: after one
    player.transform().setPosition({0, 1, 0});
    steps(2);
    EXPECT_GE(zoneLog.count("enter", "player"), 1);
    EXPECT_GE(zoneLog.count("stay", "player"), 1);
}

INSTANTIATE_TEST_SUITE_P(StepsBeforeTheMove, KinematicPlacement, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "BeforeAnyStep" : "AfterOneStep"; });

}  // namespace
}  // namespace st::test
