// Contacts, food and the explosion of the spider, through the real physics:
// the joystick drives the creature's controller into the props.
#include <gtest/gtest.h>

#include "creature_fixture.h"
#include "platform/physics/collision.h"
#include "platform/physics/sphere_collider.h"
#include "world/Destrukce_domu.h"
#include "world/vypniPostavu.h"

namespace st::test {
namespace {

// Counts the collision-enters its object gets from the spider.
class ContactCounter : public Component {
public:
    int count = 0;
    // A collision without a game object, or with something not tagged Player such as the ground,
    // adds 0; a touch by the creature adds 1.
    void onCollisionEnter(const Collision& c) override { count += c.gameObject && c.gameObject->compareTag("Player"); }
};

// Shared steps for the contact tests: prop() places a target, driveInto() makes one new contact
// with it, and backOff() separates the two so that the next drive counts as a fresh enter. Targets
// must come from prop(), because contacts() dereferences the counter without a check.
class Contacts : public CreatureTest {
protected:
    void SetUp() override {
        build("Tarantula");
        // The stick is hidden for the roughly 3 s of the countdown, so the creature can only be
        // driven into props after it.
        runSeconds(4);  // countdown over
    }

    // A prop with a box collider and a sound, 2 units in front of the
    // creature (or behind it for a negative distance).
    GameObject& prop(const std::string& name, const std::string& tag, float ahead = 2) {
        GameObject& o = engine->activeScene().createObject(name);
        o.setTag(tag);
        const Vec3 at = rig.creature->transform().position();
        // The prop shares the creature's x, so a straight drive along z meets it. With the
        // creature at z = 0, an ahead of 2 gives z = 2 and -2 gives z = -2.
        o.transform().setPosition({at.x, 0.5f, at.z + ahead});
        o.addComponent<BoxCollider>();
        // The clip is named after the prop, so countPlays("Fountain-sound") counts only that
        // prop's own sound.
        o.addComponent<AudioSource>().clip = clip(name + "-sound");
        o.addComponent<ContactCounter>();
        return o;
    }
    static int contacts(GameObject& o) { return o.getComponent<ContactCounter>()->count; }

    // Holds the stick at `deflection` until the creature runs into `target`.
    void driveInto(GameObject& target, float deflection) {
        // Taken first so that a prop hit earlier in the test still needs a new contact to end the
        // loop.
        const int before = contacts(target);
        rig.joystick->setScriptedDeflection(deflection, 0);
        // The limit of 600 frames turns a missed target into a failure instead of an endless loop.
        // The stick stays deflected afterwards, so the creature keeps pushing until backOff() or a
        // new deflection.
        for (int i = 0; i < 600 && contacts(target) == before; ++i) engine->frame();
        // An ASSERT in a helper leaves only the helper; the calling test goes on after the failure
        // is recorded.
        ASSERT_EQ(contacts(target), before + 1) << "never reached " << target.name();
    }
    // Backs away from what is in front and lets go of the stick.
    void backOff() {
        rig.joystick->setScriptedDeflection(-1, 0);
        runSeconds(0.2);
        rig.joystick->setScriptedDeflection(0, 0);
        // One frame lets the joystick take in the zero deflection before the test continues.
        engine->frame();
    }
    int copiesNamed(const std::string& name) {
        int n = 0;
        // Destroyed objects may still be listed by the scene, so they are left out. The names come
        // from the fixture's templates, for example "splash" for effects/splash.
        for (GameObject* o : engine->activeScene().objects()) n += o->name() == name && !o->destroyed();
        return n;
    }
};

// A deflection of 0.6 is the highest that still counts as slow, so the contact happens but tag,
// score, multiplier, effects and sound all stay as they were.
TEST_F(Contacts, SlowTouchDoesNothing) {
    GameObject& water = prop("Fountain", "voda");
    driveInto(water, 0.6f);
    EXPECT_EQ(water.tag(), "voda");
    EXPECT_EQ(rig.koza->aktualniSkore, 0);
    EXPECT_EQ(rig.koza->nasobek, 1);
    EXPECT_EQ(copiesNamed("splash"), 0);
    EXPECT_EQ(water.getComponent<AudioSource>()->plays().size(), 0u);
}

// The first fast hit turns the tag from "voda" to "wood", which is why the second one plays the
// sound and scores again but makes no new splash.
TEST_F(Contacts, WaterHitTwiceSplashesOnceThenScoresAsWood) {
    GameObject& water = prop("Fountain", "voda");
    driveInto(water, 1);
    EXPECT_EQ(water.tag(), "wood");
    EXPECT_EQ(copiesNamed("splash"), 1);
    EXPECT_GE(rig.koza->aktualniSkore, 5);
    EXPECT_LE(rig.koza->aktualniSkore, 19);
    EXPECT_EQ(rig.koza->nasobek, 2);
    EXPECT_EQ(water.getComponent<AudioSource>()->countPlays("Fountain-sound"), 1);
    const int first = rig.koza->aktualniSkore;
    backOff();
    driveInto(water, 1);
    EXPECT_EQ(copiesNamed("splash"), 1);
    // Only the second hit's points are checked: a score going from 12 to 20 gives 8, inside the 5
    // to 19 range.
    EXPECT_GE(rig.koza->aktualniSkore - first, 5);
    EXPECT_LE(rig.koza->aktualniSkore - first, 19);
    EXPECT_EQ(rig.koza->nasobek, 2);  // same object: no raise
    EXPECT_EQ(water.getComponent<AudioSource>()->countPlays("Fountain-sound"), 2);
}

// The creature remembers the last object it hit even after the combo is committed. Hitting it
// again adds points but neither raises the multiplier nor schedules vypniDolniLabel, so only a
// different object gets the combo closed.
TEST_F(Contacts, SameObjectAfterACommitSchedulesNoClose) {
    GameObject& crate = prop("Crate", "wood");
    // Placed behind the creature, out of the way of the forward drives, until the test needs an
    // object that was not hit last.
    GameObject& other = prop("Crate2", "wood", -2);
    driveInto(crate, 1);
    backOff();
    runSeconds(3.1);  // closed and committed
    ASSERT_EQ(rig.koza->nasobek, 1);
    ASSERT_GT(rig.koza->konecnySkore, 0);
    driveInto(crate, 1);
    EXPECT_TRUE(rig.objDole->activeSelf());
    EXPECT_GT(rig.koza->aktualniSkore, 0);
    EXPECT_EQ(rig.koza->nasobek, 1);
    EXPECT_FALSE(rig.koza->isInvoking("vypniDolniLabel"));
    runSeconds(4);
    EXPECT_GT(rig.koza->aktualniSkore, 0) << "the combo stays open";
    // A new object starts the close.
    driveInto(other, -1);
    EXPECT_EQ(rig.koza->nasobek, 2);
    EXPECT_TRUE(rig.koza->isInvoking("vypniDolniLabel"));
}

TEST_F(Contacts, ClosingComboStillLeavesEffectsButScoresNothing) {
    GameObject& crate = prop("Crate", "wood");
    GameObject& barrel = prop("Barrel", "exploze", -2);
    driveInto(crate, 1);
    backOff();
    // With the 0.2 s of backOff() this is just over 2 s after the hit, when the combo is already
    // closing (posun) but not yet committed.
    runSeconds(1.9);
    ASSERT_TRUE(rig.koza->posun);
    const int before = rig.koza->aktualniSkore;
    driveInto(barrel, -1);
    // Checked again after the drive, since the contact only proves something if the combo was
    // still closing when it happened.
    ASSERT_TRUE(rig.koza->posun);
    EXPECT_EQ(rig.koza->aktualniSkore, before);
    EXPECT_EQ(copiesNamed("sparks"), 1);
    // The barrel is used up although it scored nothing: the sparks appear and its tag changes,
    // while its sound stays silent.
    EXPECT_EQ(barrel.tag(), "wood");
    EXPECT_EQ(barrel.getComponent<AudioSource>()->plays().size(), 0u);
}

// The female tag picks the first ragdoll template. The ragdoll is a separate object that is gone
// after 4 s, while the prop's own vypniPostavu has zapni pending to bring it back.
TEST_F(Contacts, PersonScoresBigAndLeavesARagdollForFourSeconds) {
    GameObject& woman = prop("Woman", "female");
    auto& knockOut = woman.addComponent<vypniPostavu>();
    driveInto(woman, 1);
    EXPECT_GE(rig.koza->aktualniSkore, 50);
    EXPECT_LE(rig.koza->aktualniSkore, 499);
    EXPECT_EQ(copiesNamed("ragdollF"), 1);
    EXPECT_EQ(copiesNamed("ragdollM"), 0);
    EXPECT_TRUE(knockOut.isInvoking("zapni")) << "knocked out";
    runSeconds(4.1);
    EXPECT_EQ(copiesNamed("ragdollF"), 0);
}

TEST_F(Contacts, AttackThrowsEveryCrateInReachEvenWithoutContact) {
    std::vector<Rigidbody*> bodies;
    int damageMessages = 0;
    float strongest = 0;
    for (int i = 0; i < 3; ++i) {
        GameObject& crate = prop("Crate" + std::to_string(i), "Untagged");
        // Spreads the crates side by side at x = -1.2, 0 and 1.2 and pulls them from 2 to 1.4
        // units ahead, within reach of the blast.
        crate.transform().setPosition(crate.transform().position() + Vec3{-1.2f + 1.2f * i, 0, -0.6f});
        bodies.push_back(&crate.addComponent<Rigidbody>());
        // The handler hangs on the AudioSource merely because each prop has one; it counts the
        // blast's messages and keeps the largest damage value.
        crate.getComponent<AudioSource>()->onMessage("ApplyDamage", [&](const MessageArgs& a) {
            ++damageMessages;
            strongest = std::max(strongest, messageArg<float>(a, 0));
        });
    }
    engine->frame();
    rig.koza->attack();
    // No frame runs between attack() and this check, so the damage messages must be sent inside
    // the call itself.
    EXPECT_EQ(damageMessages, 3);
    EXPECT_GT(strongest, 0);
    EXPECT_LE(strongest, 300);
    engine->runFrames(3);
    for (Rigidbody* b : bodies) EXPECT_GT(b->velocity().length(), 0.1f);
}

// At 3.5 units the crate is beyond the first blast, but a Tarantula lunge covers about 11 units
// (1.0 s at 11 units a second), so the creature reaches it while still attacking.
TEST_F(Contacts, AttackContactPushesTheBodyAndExplodesAgain) {
    GameObject& crate = prop("Crate", "wood", 3.5f);
    Rigidbody& body = crate.addComponent<Rigidbody>();
    int damage = 0;
    crate.getComponent<AudioSource>()->onMessage("ApplyDamage", [&](const MessageArgs&) { ++damage; });
    engine->frame();
    rig.koza->attack();  // out of reach: the lunge carries the creature into it
    // Proves the first blast missed, so that damage counted later can only come from the contact.
    ASSERT_EQ(damage, 0);
    for (int i = 0; i < 120 && contacts(crate) == 0; ++i) engine->frame();
    ASSERT_EQ(contacts(crate), 1);
    EXPECT_GE(damage, 1) << "the contact set off the explosion";
    EXPECT_EQ(rig.koza->nasobek, 2) << "an attack contact scores";
    float fastestUp = 0;
    for (int i = 0; i < 3; ++i) {
        engine->frame();
        // The peak over three frames is kept because the upward speed need not be highest in the
        // first one.
        fastestUp = std::max(fastestUp, body.velocity().y);
    }
    EXPECT_GT(fastestUp, 1.0f) << "pushed up and thrown";
}

TEST_F(Contacts, BuildingTriggerSwitchesOnItsDestruction) {
    GameObject& house = engine->activeScene().createObject("House");
    house.setTag("Rigid");
    house.transform().setPosition({0, 1, 1});
    // Centred at z = 1 with a depth of 2, the trigger spans z = 0 to 2 and so touches the creature
    // standing at z = 0 without any driving.
    house.addComponent<BoxCollider>().setSize({4, 2, 2});
    house.getComponent<BoxCollider>()->setTrigger(true);
    auto& destruction = house.addComponent<Destrukce_domu>();
    // Switched off first, so that being enabled at the end can only come from the trigger.
    destruction.setEnabled(false);
    engine->runFrames(3);
    EXPECT_TRUE(destruction.enabled());
}

TEST_F(Contacts, TaggedObjectsWithoutTheirComponentAreSkipped) {
    // A mis-tagged prop must not bring the level down.
    GameObject& shed = engine->activeScene().createObject("Shed");
    shed.setTag("Rigid");
    shed.transform().setPosition({0, 1, 1});
    shed.addComponent<BoxCollider>().setSize({4, 2, 2});
    shed.getComponent<BoxCollider>()->setTrigger(true);
    // Tagged as a person but without vypniPostavu, just as the shed has the Rigid tag without
    // Destrukce_domu.
    GameObject& statue = prop("Statue", "male");
    engine->runFrames(3);
    rig.koza->attack();
    for (int i = 0; i < 120 && contacts(statue) == 0; ++i) engine->frame();
    EXPECT_EQ(contacts(statue), 1);
    EXPECT_EQ(rig.koza->nasobek, 2) << "the contact still scores";
}

// Adds the food steps to the contact fixture. The food is a trigger, so it is picked up by overlap
// and never blocks the creature.
class Food : public Contacts {
protected:
    // Food dropped on the creature: it is inside the trigger at the next step.
    GameObject& dropFood() {
        GameObject& food = engine->activeScene().createObject("Food");
        food.setTag("zradlo");
        food.transform().setPosition(rig.creature->transform().position());
        food.addComponent<SphereCollider>().setTrigger(true);
        return food;
    }
    void eat() {
        // A Ref turns false once its object is removed, which a plain reference could not show.
        Ref<GameObject> food = dropFood();
        engine->runFrames(3);
        EXPECT_FALSE(food) << "eaten food is removed";
    }
};

// Each meal schedules its own DoselBonus, and the first one to fire ends the bonus, even though a
// later meal is still pending.
TEST_F(Food, EatenTwiceEndsAtTheEarlierPendingEnd) {
    eat();
    ASSERT_TRUE(rig.koza->Bonus);
    const float first = rig.koza->bonusNasobek;
    EXPECT_GE(first, 2.0f);
    EXPECT_LE(first, 3.5f);
    // The multiplier scales the run speed of 8.5: a bonus of 2.5 gives 21.25.
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, first * 8.5f);
    EXPECT_EQ(rig.creature->getComponent<AudioSource>()->countPlays("mnam"), 1);
    runSeconds(10);
    eat();
    const float second = rig.koza->bonusNasobek;
    // Attack during the bonus: the faster lunge, then the bonus run speed.
    rig.koza->attack();
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 13 * second);
    // Longer than the Tarantula's 1.0 s attack, so the speed has returned from the lunge to the
    // bonus run; with a bonus of 3 that is from 39 to 25.5.
    runSeconds(1.2);
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 8.5f * second);
    const double firstEaten = 4;  // roughly: right after the countdown
    while (rig.koza->Bonus && engine->time().time < 120) runSeconds(0.1);
    EXPECT_FALSE(rig.koza->Bonus);
    EXPECT_GE(engine->time().time - firstEaten, 30 - 0.5);
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 8.5f);
    // The later end is still pending and sets the plain speed again.
    ASSERT_TRUE(rig.koza->isInvoking("DoselBonus"));
    // The speed is already 8.5 here, so it is set to an odd value to make the second reset
    // visible.
    rig.joystick->forward().speed = 1;
    runSeconds(60);
    EXPECT_FALSE(rig.koza->isInvoking("DoselBonus"));
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 8.5f);
}

// The end of the bonus sets the plain 8.5 and not the lunge speed of 13, although the attack
// itself goes on.
TEST_F(Food, BonusEndingDuringAnAttackSlowsAtOnce) {
    eat();
    rig.koza->attack();
    rig.koza->DoselBonus();
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 8.5f);
    EXPECT_TRUE(rig.koza->attackk);
}

// In a room the food is handed to the room manager, which removes it for everyone.
class RoomFood : public CreatureTest {};

TEST_F(RoomFood, GoesToTheRoomManagerAndStays) {
    build("Tarantula", 0);
    GameObject& room = engine->activeScene().createObject("Room");
    room.setTag("Room");
    GameObject* handed = nullptr;
    // ContactCounter serves here only as a component that can take the message; its count is not
    // used.
    room.addComponent<ContactCounter>().onMessage(
        "DestroyZradlo", [&](const MessageArgs& a) { handed = messageArg<GameObject*>(a, 0); });
    GameObject& food = engine->activeScene().createObject("Food");
    food.setTag("zradlo");
    food.transform().setPosition(rig.creature->transform().position());
    food.addComponent<SphereCollider>().setTrigger(true);
    engine->runFrames(3);
    EXPECT_TRUE(rig.koza->Bonus);
    // Compares addresses: the manager must get this very object, and the creature still takes the
    // bonus without destroying the food itself.
    EXPECT_EQ(handed, &food);
    EXPECT_FALSE(food.destroyed());
}

}  // namespace
}  // namespace st::test
