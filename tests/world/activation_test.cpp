/*
 * Checks the components that switch parts of the world on and off by the player's distance. Each
 * test builds a small scene, moves the player between two of the periodic checks and runs the
 * engine to just before or just after the next one. The props check once a second and the
 * townspeople every three seconds, so the times in the tests follow from those periods.
 */
#include <gtest/gtest.h>

#include "world/zapniEnemy.h"
#include "world/zapniPrefab.h"
#include "world_fixture.h"

namespace st::test {
namespace {

class ProximityTest : public WorldTest {};

// One step of the walk away from the prop: where the player stands, and which parts must be on
// after the next check.
struct PropCase {
    float distance;
    bool nearOn;
    bool farOn;
};

// A prop whose near and far parts are both on must keep or drop them by the
// strict comparisons; the boundary values themselves change nothing.
TEST_F(ProximityTest, PropPartsFollowTheDistanceWithStrictThresholds) {
    // The order of the rows matters, as each starts from the state the last one left. At 40 the
    // near part is still on from 39, and 41 turns it off. In the same way the far part survives 70
    // and goes at 71.
    const PropCase cases[] = {
        {39, true, true}, {40, true, true}, {41, false, true}, {69, false, true}, {70, false, true}, {71, false, false},
    };
    GameObject* player = nullptr;
    GameObject* nearPart = nullptr;
    GameObject* farPart = nullptr;
    zapniPrefab* prop = nullptr;
    build([&] {
        player = &object("spider", {0, 0, 30}, "Player");
        GameObject& holder = object("prop");
        farPart = &object("far", {0, 0, 0}, "Untagged", &holder);
        nearPart = &object("near", {0, 0, 0}, "Untagged", &holder);
        prop = &holder.addComponent<zapniPrefab>();
        prop->BlizkyObjekt = nearPart;
        prop->VzdalenyObjekt = farPart;
    });
    // The first check comes at 1 s, so at 0.25 s the parts show their starting state.
    runUntil(0.25);
    EXPECT_FALSE(nearPart->activeSelf()) << "both parts start hidden";
    EXPECT_FALSE(farPart->activeSelf());
    runUntil(1.01);
    ASSERT_TRUE(nearPart->activeSelf()) << "30 units: the first check at 1 s shows both";
    ASSERT_TRUE(farPart->activeSelf());

    // Each row gets one check. The times lie 0.01 s after the full second, so the check at 2 s has
    // run by 2.01 and the player is then moved for the one at 3 s.
    double checkAt = 2.01;
    for (const PropCase& c : cases) {
        // The prop stands at the origin, so the z coordinate is the distance itself.
        player->transform().setPosition({0, 0, c.distance});
        runUntil(checkAt);
        checkAt += 1;
        EXPECT_EQ(nearPart->activeSelf(), c.nearOn) << "at " << c.distance;
        EXPECT_EQ(farPart->activeSelf(), c.farOn) << "at " << c.distance;
        EXPECT_FLOAT_EQ(prop->distance, c.distance);
    }
}

TEST_F(ProximityTest, NearPartComesOnWithinOneSecondAndGoesAtTheNextCheck) {
    GameObject* player = nullptr;
    GameObject* nearPart = nullptr;
    build([&] {
        player = &object("spider", {0, 0, 100}, "Player");
        GameObject& holder = object("prop");
        GameObject& farPart = object("far", {}, "Untagged", &holder);
        nearPart = &object("near", {}, "Untagged", &holder);
        auto& prop = holder.addComponent<zapniPrefab>();
        prop.BlizkyObjekt = nearPart;
        prop.VzdalenyObjekt = &farPart;
    });
    runUntil(1.5);
    EXPECT_FALSE(nearPart->activeSelf());
    // Moved at 1.5 s, the player is seen by the check at 2 s, well before 2.49.
    player->transform().setPosition({39, 0, 0});
    runUntil(2.49);
    EXPECT_TRUE(nearPart->activeSelf()) << "within one second of coming close";
    // Now past the 40 limit, but the next check is due at 3 s. The part must still be on at 2.99
    // and off at 3.01.
    player->transform().setPosition({41, 0, 0});
    runUntil(2.99);
    EXPECT_TRUE(nearPart->activeSelf()) << "no check between";
    runUntil(3.01);
    EXPECT_FALSE(nearPart->activeSelf());
}

// No object carries the player's tag here. The checks due at 1, 2 and 3 s must pass without a
// player to measure from and leave the prop as it was.
TEST_F(ProximityTest, PropWithoutPlayerSkipsItsChecks) {
    GameObject* nearPart = nullptr;
    zapniPrefab* prop = nullptr;
    build([&] {
        GameObject& holder = object("prop");
        GameObject& farPart = object("far", {}, "Untagged", &holder);
        nearPart = &object("near", {}, "Untagged", &holder);
        prop = &holder.addComponent<zapniPrefab>();
        prop->BlizkyObjekt = nearPart;
        prop->VzdalenyObjekt = &farPart;
    });
    runUntil(3.5);
    EXPECT_FALSE(nearPart->activeSelf());
    EXPECT_FALSE(prop->zaply);
}

// Handles to one townsperson's tree, so a test can look at the switched children and at one that
// must be left alone.
struct Townsperson {
    GameObject* root;
    GameObject* states;
    GameObject* animationStates;
    GameObject* other;
};

class SleepingTownspersonTest : public WorldTest {
protected:
    // The component is added last, when the three children already hang under the root.
    Townsperson make(Vec3 pos) {
        Townsperson t{};
        t.root = &object("townsperson", pos, "male");
        t.states = &object("States", {}, "Untagged", t.root);
        t.animationStates = &object("AnimationStates", {}, "Untagged", t.root);
        t.other = &object("Body", {}, "Untagged", t.root);
        t.root->addComponent<zapniEnemy>();
        return t;
    }
};

// Checks fall on the first frame and then at 3, 6 and 9 s. Each move is made after one check and
// judged just after the next.
TEST_F(SleepingTownspersonTest, WakesWithinThreeSecondsOfThePlayerComingClose) {
    GameObject* ninja = nullptr;
    Townsperson t{};
    build([&] {
        ninja = &object("ninja", {0, 0, 50}, "PlayerNinja");
        t = make({});
    });
    engine.frame();
    EXPECT_FALSE(t.states->activeSelf()) << "asleep from the first frame";
    EXPECT_FALSE(t.animationStates->activeSelf());
    EXPECT_TRUE(t.other->activeSelf()) << "only the AI state holders are switched";

    ninja->transform().setPosition({0, 0, 14});
    runUntil(2.9);
    EXPECT_FALSE(t.states->activeSelf()) << "the next check is at 3 s";
    runUntil(3.05);
    EXPECT_TRUE(t.states->activeSelf());
    EXPECT_TRUE(t.animationStates->activeSelf());

    // At 15 the townsperson stays as the last check left it, here awake. Moving on to 16 puts it
    // to sleep at 9 s.
    ninja->transform().setPosition({0, 0, 15});
    runUntil(6.05);
    EXPECT_TRUE(t.states->activeSelf()) << "exactly 15 changes nothing";
    ninja->transform().setPosition({0, 0, 16});
    runUntil(9.05);
    EXPECT_FALSE(t.states->activeSelf());
}

// The ninja stands 5 units away, close enough to wake the townsperson at any check. Running to 7 s
// passes the checks due at 3 and 6 s, so staying asleep shows that they were cancelled.
TEST_F(SleepingTownspersonTest, PutToSleepForGoodStopsTheChecks) {
    Townsperson t{};
    build([&] {
        object("ninja", {0, 0, 5}, "PlayerNinja");
        t = make({});
    });
    engine.frame();
    EXPECT_TRUE(t.states->activeSelf()) << "the first check runs at once";
    t.root->getComponent<zapniEnemy>()->vypni2();
    runUntil(7);
    EXPECT_FALSE(t.states->activeSelf());
    EXPECT_FALSE(t.root->getComponent<zapniEnemy>()->isInvoking("test"));
}

}  // namespace
}  // namespace st::test
