// Contacts, food and the explosion of the spider.
#include <gtest/gtest.h>

#include "creature_fixture.h"
#include "platform/physics/sphere_collider.h"

namespace st::test {
namespace {

class Contacts : public CreatureTest {
protected:
    void SetUp() override {
        build("Tarantula");
        runSeconds(4);
    }
    GameObject& prop(const std::string& name, const std::string& tag, Vec3 at = {10, 0.5f, 10}) {
        GameObject& o = engine->activeScene().createObject(name);
        o.setTag(tag);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>();
        o.addComponent<AudioSource>().clip = clip(name + "-sound");
        return o;
    }
    void touch(GameObject& other) {
        Collision c;
        c.gameObject = &other;
        c.collider = other.getComponent<Collider>();
        rig.koza->onCollisionEnter(c);
    }
    void fast() { rig.joystick->setScriptedDeflection(1, 0); engine->frame(); }
    int copiesNamed(const std::string& name) {
        int n = 0;
        for (GameObject* o : engine->activeScene().objects()) n += o->name() == name && !o->destroyed();
        return n;
    }
};

TEST_F(Contacts, SlowTouchDoesNothing) {
    GameObject& water = prop("Fountain", "voda");
    rig.joystick->setScriptedDeflection(0.6f, 0);
    engine->frame();
    touch(water);
    EXPECT_EQ(water.tag(), "voda");
    EXPECT_EQ(rig.koza->aktualniSkore, 0);
    EXPECT_EQ(copiesNamed("splash"), 0);
}

TEST_F(Contacts, WaterHitTwiceSplashesOnceThenScoresAsWood) {
    GameObject& water = prop("Fountain", "voda");
    fast();
    touch(water);
    EXPECT_EQ(water.tag(), "wood");
    EXPECT_EQ(copiesNamed("splash"), 1);
    EXPECT_GE(rig.koza->aktualniSkore, 5);
    EXPECT_LE(rig.koza->aktualniSkore, 19);
    EXPECT_EQ(rig.koza->nasobek, 2);
    EXPECT_EQ(water.getComponent<AudioSource>()->countPlays("Fountain-sound"), 1);
    const int first = rig.koza->aktualniSkore;
    touch(water);
    EXPECT_EQ(copiesNamed("splash"), 1);
    EXPECT_GE(rig.koza->aktualniSkore - first, 5);
    EXPECT_LE(rig.koza->aktualniSkore - first, 19);
    EXPECT_EQ(rig.koza->nasobek, 2);  // same object: no raise
}

TEST_F(Contacts, SameObjectAfterACommitSchedulesNoClose) {
    GameObject& crate = prop("Crate", "wood");
    fast();
    touch(crate);
    runSeconds(3.1);  // closed and committed
    ASSERT_EQ(rig.koza->nasobek, 1);
    touch(crate);
    EXPECT_TRUE(rig.objDole->activeSelf());
    EXPECT_GT(rig.koza->aktualniSkore, 0);
    EXPECT_EQ(rig.koza->nasobek, 1);
    EXPECT_FALSE(rig.koza->isInvoking("vypniDolniLabel"));
    // A new object starts the close.
    touch(prop("Crate2", "wood"));
    EXPECT_EQ(rig.koza->nasobek, 2);
    EXPECT_TRUE(rig.koza->isInvoking("vypniDolniLabel"));
}

TEST_F(Contacts, ClosingComboStillLeavesEffectsButScoresNothing) {
    fast();
    touch(prop("Crate", "wood"));
    runSeconds(2.1);
    ASSERT_TRUE(rig.koza->posun);
    const int before = rig.koza->aktualniSkore;
    GameObject& barrel = prop("Barrel", "exploze");
    touch(barrel);
    EXPECT_EQ(rig.koza->aktualniSkore, before);
    EXPECT_EQ(copiesNamed("sparks"), 1);
    EXPECT_EQ(barrel.tag(), "wood");
}

TEST_F(Contacts, PersonScoresBigAndLeavesARagdollForFourSeconds) {
    GameObject& woman = prop("Woman", "female");
    fast();
    touch(woman);
    EXPECT_GE(rig.koza->aktualniSkore, 50);
    EXPECT_LE(rig.koza->aktualniSkore, 499);
    EXPECT_EQ(copiesNamed("ragdollF"), 1);
    runSeconds(4.1);
    EXPECT_EQ(copiesNamed("ragdollF"), 0);
}

TEST_F(Contacts, AttackThrowsEveryCrateInReachEvenWithoutContact) {
    std::vector<Rigidbody*> bodies;
    int damageMessages = 0;
    float strongest = 0;
    const Vec3 at = rig.creature->transform().position();
    for (int i = 0; i < 3; ++i) {
        GameObject& crate = prop("Crate" + std::to_string(i), "Untagged", at + Vec3{-1.0f + i, 0, 1.2f});
        bodies.push_back(&crate.addComponent<Rigidbody>());
        crate.getComponent<AudioSource>()->onMessage("ApplyDamage", [&](const MessageArgs& a) {
            ++damageMessages;
            strongest = std::max(strongest, messageArg<float>(a, 0));
        });
    }
    engine->frame();
    rig.koza->attack();
    EXPECT_EQ(damageMessages, 3);
    EXPECT_GT(strongest, 0);
    EXPECT_LE(strongest, 300);
    engine->runFrames(3);
    for (Rigidbody* b : bodies) EXPECT_GT(b->velocity().length(), 0.1f);
}

TEST_F(Contacts, FoodTwiceEndsAtTheEarlierPendingEnd) {
    auto eat = [&] {
        GameObject& food = prop("Food", "zradlo");
        food.getComponent<Collider>()->setTrigger(true);
        rig.koza->onTriggerEnter(*food.getComponent<Collider>());
        engine->frame();
        EXPECT_TRUE(food.destroyed() || copiesNamed("Food") == 0);
    };
    eat();
    ASSERT_TRUE(rig.koza->Bonus);
    const float first = rig.koza->bonusNasobek;
    EXPECT_GE(first, 2.0f);
    EXPECT_LE(first, 3.5f);
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, first * 8.5f);
    EXPECT_EQ(rig.creature->getComponent<AudioSource>()->countPlays("mnam"), 1);
    runSeconds(10);
    eat();
    const float second = rig.koza->bonusNasobek;
    // Attack during the bonus: the faster lunge, then the bonus run speed.
    rig.koza->attack();
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 13 * second);
    runSeconds(1.2);
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 8.5f * second);
    double t = 0;
    while (rig.koza->Bonus && t < 80) {
        runSeconds(0.5);
        t += 0.5;
    }
    EXPECT_FALSE(rig.koza->Bonus);
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 8.5f);
    // The later end is still pending and sets the plain speed again.
    EXPECT_TRUE(rig.koza->isInvoking("DoselBonus"));
    rig.joystick->forward().speed = 1;
    runSeconds(40);
    EXPECT_FALSE(rig.koza->isInvoking("DoselBonus"));
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 8.5f);
}

}  // namespace
}  // namespace st::test
