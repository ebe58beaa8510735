/*
 * Checks the collision-enter hook for controllers and falling bodies: who is told, how often, and
 * with what data. ContactLog components on the objects write down their hooks, and the tests count
 * the lines by kind and name. Touches made by a controller's move are held until the next physics
 * step, so a frame has to follow a move before its contact can be counted. Normals and relative
 * velocity are given from the receiver's side, so the two partners see opposite normals.
 */
#include "physics_fixture.h"

namespace st::test {
namespace {

using CollisionEnterTest = PhysicsTest;

// Kinds of thing to run into. The first two have a collider alone; Body also gets a Rigidbody,
// which changes what the contact reports.
enum class Obstacle { StaticBox, StaticCapsule, Body };

// The text is the object's name, the trace label and the name looked up in the logs, so it has to
// differ for each kind.
const char* nameOf(Obstacle o) {
    switch (o) {
        case Obstacle::StaticBox: return "box";
        case Obstacle::StaticCapsule: return "capsule";
        default: return "body";
    }
}

// The creature is moved by a controller: each thing it runs into is one
// contact, told to both sides once, however long it keeps pushing.
TEST_F(CollisionEnterTest, ControllerRunningIntoSomethingReportsOnePerContact) {
    for (Obstacle kind : {Obstacle::StaticBox, Obstacle::StaticCapsule, Obstacle::Body}) {
        SCOPED_TRACE(nameOf(kind));
        Engine e(stepPerFrame());
        auto& floor = e.createObject("ground").addComponent<BoxCollider>();
        floor.setSize({200, 1, 200});
        floor.transform().setPosition({0, -0.5f, 0});

        GameObject& thing = e.createObject(nameOf(kind));
        thing.transform().setPosition({3, 1, 0});
        if (kind == Obstacle::StaticCapsule) {
            thing.addComponent<CapsuleCollider>();
        } else {
            thing.addComponent<BoxCollider>().setSize({1, 2, 4});
        }
        if (kind == Obstacle::Body) thing.addComponent<Rigidbody>().setMass(1000);
        // Both partners carry a log, since a contact has to be told once to each of them.
        auto& thingLog = thing.addComponent<ContactLog>();

        GameObject& spider = e.createObject("spider");
        spider.transform().setPosition({0, 1.02f, 0});
        auto& cc = spider.addComponent<CharacterController>();
        auto& spiderLog = spider.addComponent<ContactLog>();

        // The frame comes before the move, so a touch from one pass is delivered by the frame of
        // the next.
        auto walk = [&](float speed, int frames) {
            for (int i = 0; i < frames; ++i) {
                e.frame();
                cc.simpleMove({speed, 0, 0});
            }
        };
        walk(3, 60);  // reaches it within 0.6 s, then keeps pushing
        EXPECT_EQ(spiderLog.count("collision", nameOf(kind)), 1);
        EXPECT_EQ(thingLog.count("collision", "spider"), 1);
        EXPECT_EQ(spiderLog.count("collision"), 1) << "the ground it walks on is not a contact";

        // 20 frames at 3 units/s open a gap of 1.2 units, which ends the contact; the 40 frames
        // back cover up to 2.4, so the second touch counts as a new one.
        walk(-3, 20);  // back off, then run into it again
        walk(3, 40);
        EXPECT_EQ(spiderLog.count("collision", nameOf(kind)), 2);
        EXPECT_EQ(thingLog.count("collision", "spider"), 2);

        const Collision& seen = spiderLog.collisions.back();
        EXPECT_EQ(seen.collider->gameObject().name(), nameOf(kind));
        EXPECT_EQ(seen.rigidbody != nullptr, kind == Obstacle::Body);
        // An assert and not an expect, because the next lines read contacts[0].
        ASSERT_FALSE(seen.contacts.empty());
        EXPECT_LT(seen.contacts[0].normal.x, -0.9f) << "points from the obstacle toward the spider";
        // The value is the other side's velocity less the receiver's own: 0 - 3 = -3 for the
        // spider.
        EXPECT_LT(seen.relativeVelocity.x, -2.5f) << "the spider came at it at 3 units/s";
        const Collision& told = thingLog.collisions.back();
        EXPECT_EQ(told.gameObject, &spider);
        EXPECT_GT(told.contacts[0].normal.x, 0.9f);
    }
}

TEST_F(CollisionEnterTest, GroundCountsWhenAskedForAndBodiesItLandsOnAlways) {
    ground();
    GameObject& crate = dynamicBox("crate", {5, 0.5f, 0}, {2, 1, 2}, 500);
    auto& crateLog = log(crate);
    // From y = 3 the capsule's bottom is 2 above the ground, a fall of about 0.64 s or 32 frames.
    // The other frames are spent standing and may add no second contact.
    CharacterController& cc = controller("spider", {0, 3, 0});
    auto& spiderLog = log(cc.gameObject());
    cc.reportGroundContacts = true;
    for (int i = 0; i < 60; ++i) {
        engine.frame();
        cc.simpleMove({});
    }
    EXPECT_EQ(spiderLog.count("collision", "ground"), 1) << "landing";

    // The flag decides about static ground only. The crate has a Rigidbody, so landing on it is
    // told to both even with the flag off.
    cc.reportGroundContacts = false;
    cc.transform().setPosition({5, 3.5f, 0});  // above the crate
    for (int i = 0; i < 60; ++i) {
        engine.frame();
        cc.simpleMove({});
    }
    EXPECT_EQ(spiderLog.count("collision", "crate"), 1);
    EXPECT_EQ(crateLog.count("collision", "spider"), 1);
    EXPECT_TRUE(cc.isGrounded());
}

TEST_F(CollisionEnterTest, FallingBodyHitsTheGroundOnce) {
    GameObject& floor = ground();
    auto& floorLog = log(floor);
    GameObject& crate = dynamicBox("crate", {0, 2, 0});
    auto& crateLog = log(crate);
    steps(150);
    EXPECT_EQ(crateLog.count("collision", "ground"), 1);
    EXPECT_EQ(floorLog.count("collision", "crate"), 1);
    // About 1.5 units of fall: some 5 units/s on impact.
    const Collision& c = crateLog.collisions.at(0);
    // A fall of 1.5 units ends at sqrt(2 * 9.81 * 1.5) = 5.4 units/s. The sign is positive since
    // the ground's 0 less the crate's -5.4 is +5.4.
    EXPECT_GT(c.relativeVelocity.y, 4.0f);
    EXPECT_LT(c.relativeVelocity.y, 6.5f);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f) << "rests on the ground";
}

// Contacts of one step reach the hooks one after another, each seeing what
// the previous hook did.
TEST_F(CollisionEnterTest, ContactsOfOneStepAreDeliveredInTurn) {
    ground();
    GameObject& a = box("a", {2, 1, 0}, {1, 2, 1});
    GameObject& b = box("b", {-2, 1, 0}, {1, 2, 1});
    CharacterController& cc = controller("spider", {0, 1.02f, 0});
    auto& spiderLog = log(cc.gameObject());
    int seen = 0;
    // Works whichever contact is told first, as it switches off the box that this one is not
    // about.
    spiderLog.onCollision = [&](const Collision& c) {
        ++seen;
        // The first hook switches the other box off: its contact is not told.
        GameObject& other = c.gameObject == &a ? b : a;
        other.getComponent<BoxCollider>()->setEnabled(false);
    };
    engine.frame();
    // a's face is at x = 1.5, so the spider stops at 1.0. The next move would end at -1.4 but is
    // stopped at -1.0 by b, which leaves two contacts waiting for one step.
    cc.move({1.2f, 0, 0});   // into a
    cc.move({-2.4f, 0, 0});  // and into b before the next step
    EXPECT_EQ(seen, 0) << "told at the physics step, not during the move";
    engine.frame();
    EXPECT_EQ(seen, 1);
    // The log agrees with the counter: b's contact was dropped before the hook ran, not merely
    // passed over by the callback.
    EXPECT_EQ(spiderLog.count("collision"), 1);
}

}  // namespace
}  // namespace st::test
