/*
 * Builds small scenes, runs them through the engine and checks how trigger zones, a townsperson's
 * knock-out and directly called scene components change the objects around them. Objects are
 * created inside a build callback and kept as raw pointers, which the assertions then read. Zone
 * tests move a body by setting its position and need at least one frame before the effect can be
 * read. The knock-out, Health and bound calls are checked straight after the call, and only the
 * later wake-up needs time to run.
 */
#include <gtest/gtest.h>

#include "platform/kits/townsperson_agent.h"
#include "platform/media/particle_system.h"
#include "platform/physics/capsule_collider.h"
#include "platform/ui/toggle.h"
#include "world/Destroy.h"
#include "world/SelectDifficulty.h"
#include "world/vypniPostavu.h"
#include "world/zapniParticle.h"
#include "world/zapniPrefab_trigger.h"
#include "world/zapniPredmet.h"
#include "world_fixture.h"

namespace st::test {
namespace {

// ---------------------------------------------------------------- zones

class ZoneTest : public WorldTest {
protected:
    static constexpr Vec3 kOutside{50, 0, 0};

    // The name is part of the test input: with the same setup, "Shop" and "Garage" are expected to
    // start differently. One frame has already run on return, so callers can check the initial
    // state at once. Call this before shown() or hidden(), which dereference pointers set here.
    void makeZone(const std::string& name) {
        build([&] {
            ninja = &body("ninja", kOutside, "PlayerNinja");
            GameObject& zone = object(name);
            triggerVolume(zone, {6, 4, 6});
            counter = &object("counter");
            shelf = &object("shelf");
            auto& z = zone.addComponent<zapniPrefab_trigger>();
            z.Hideobjects = {counter, shelf};
        });
        engine.frame();
    }
    // Not the opposite of hidden(): with one object on and the other off, both return false. Tests
    // therefore expect one of them to be true, which pins down both objects.
    bool shown() const { return counter->activeSelf() && shelf->activeSelf(); }
    bool hidden() const { return !counter->activeSelf() && !shelf->activeSelf(); }
    void enter() { ninja->transform().setPosition({}); }
    void leave() { ninja->transform().setPosition(kOutside); }

    GameObject* ninja = nullptr;
    GameObject* counter = nullptr;
    GameObject* shelf = nullptr;
};

TEST_F(ZoneTest, AShopShowsItsInsideForItsFirstSecondThenOnlyWhileThePlayerIsIn) {
    makeZone("Shop");
    // The two times bracket the one-second limit, with 0.05 s on either side to absorb the frame
    // step.
    runUntil(0.95);
    EXPECT_TRUE(shown());
    runUntil(1.05);
    EXPECT_TRUE(hidden());
    enter();
    engine.frame();
    EXPECT_TRUE(shown());
    leave();
    engine.frame();
    EXPECT_TRUE(hidden());
}

TEST_F(ZoneTest, AnyOtherZoneHidesItsListAtOnce) {
    makeZone("Garage");
    EXPECT_TRUE(hidden());
    ninja->setTag("Player");  // not the tag it waits for
    enter();
    runUntil(0.5);
    EXPECT_TRUE(hidden());
}

TEST_F(ZoneTest, LeavingAfterOneOfItsObjectsWasDestroyedHidesTheRest) {
    makeZone("Garage");
    enter();
    engine.frame();
    ASSERT_TRUE(shown());
    // After this, only shelf is checked, because shown() and hidden() would still read through the
    // counter pointer.
    engine.destroy(counter);
    engine.frame();
    leave();
    engine.frame();
    EXPECT_FALSE(shelf->activeSelf());
    enter();
    engine.frame();
    EXPECT_TRUE(shelf->activeSelf()) << "the zone keeps working";
}

// Sets ninja itself instead of calling makeZone, so enter() and leave() work here while counter
// and shelf stay null.
TEST_F(ZoneTest, ParticlesPlayOnlyWhileThePlayerIsInside) {
    ParticleSystem* fountain = nullptr;
    build([&] {
        ninja = &body("ninja", kOutside, "PlayerNinja");
        GameObject& zone = object("fountain");
        triggerVolume(zone, {6, 4, 6});
        fountain = &zone.addComponent<ParticleSystem>();
        zone.addComponent<zapniParticle>();
    });
    engine.frame();
    EXPECT_FALSE(fountain->isEmitting()) << "off from the start";
    enter();
    engine.frame();
    EXPECT_TRUE(fountain->isEmitting());
    leave();
    engine.frame();
    EXPECT_FALSE(fountain->isEmitting());
    EXPECT_FALSE(fountain->isPlaying());
}

TEST_F(ZoneTest, AKillVolumeRemovesWhateverEntersIncludingTheSpider) {
    GameObject *spider = nullptr, *crate = nullptr, *post = nullptr;
    build([&] {
        GameObject& edge = object("edge");
        triggerVolume(edge, {10, 2, 10});
        edge.addComponent<Destroy>();
        spider = &body("spider", {0, 0, 30});
        crate = &body("crate", {0, 0, -30}, "wood");
        post = &object("post", {30, 0, 0});  // never enters
    });
    // The raw pointers cannot tell whether their objects still exist, so Refs are taken while all
    // three are alive and tested as booleans afterwards.
    Ref<GameObject> s = spider, c = crate, p = post;
    engine.frame();
    // x = 1 and x = -1 put both bodies inside the 10-wide volume without placing them on the same
    // spot.
    spider->transform().setPosition({1, 0, 0});
    crate->transform().setPosition({-1, 0, 0});
    engine.runFrames(2);
    EXPECT_FALSE(s);
    EXPECT_FALSE(c);
    EXPECT_TRUE(p);
}

// ---------------------------------------------------------------- knock-out

class KnockOutTest : public WorldTest {
protected:
    // The person starts away from its parent at (2, 0, 2), so being moved there is visible.
    // Creation order matters too: body and hair are the first two children of looks, and the hat
    // comes third to show that later ones are left alone.
    void SetUp() override {
        build([&] {
            GameObject& spot = object("spot", {2, 0, 2});
            person = &object("townsperson", {5, 0, 5}, "male", &spot);
            capsule = &person->addComponent<CapsuleCollider>();
            rb = &person->addComponent<Rigidbody>();
            // The scene has no floor, so gravity would pull the person down while it is awake.
            rb->setUseGravity(false);
            agent = &person->addComponent<TownspersonAgent>();
            GameObject& looks = object("looks", {}, "Untagged", person);
            body0 = &object("body", {}, "Untagged", &looks);
            body1 = &object("hair", {}, "Untagged", &looks);
            extra = &object("hat", {}, "Untagged", &looks);
            knockOut = &person->addComponent<vypniPostavu>();
            knockOut->child = &looks;
        });
        engine.frame();
    }
    // Like knockedOut(), this requires every part to agree, so a half-finished change satisfies
    // neither. A health of 1 also makes both false.
    bool awake() const {
        return agent->health == 2 && capsule->enabled() && !rb->isKinematic() && body0->activeSelf() &&
               body1->activeSelf();
    }
    bool knockedOut() const {
        return agent->health == 0 && !capsule->enabled() && rb->isKinematic() && !body0->activeSelf() &&
               !body1->activeSelf();
    }

    GameObject *person = nullptr, *body0 = nullptr, *body1 = nullptr, *extra = nullptr;
    CapsuleCollider* capsule = nullptr;
    Rigidbody* rb = nullptr;
    TownspersonAgent* agent = nullptr;
    vypniPostavu* knockOut = nullptr;
};

TEST_F(KnockOutTest, LiesAtItsParentForTenSecondsThenGetsUp) {
    // SetUp never assigns fsm, so this confirms that the component holds the right agent before
    // the rest relies on it.
    ASSERT_EQ(knockOut->fsm.get(), agent);
    // SetUp has already run a frame, so deadlines are counted from the current time and not from
    // zero.
    double t0 = engine.time().time;
    knockOut->vypni();
    EXPECT_TRUE(knockedOut());
    EXPECT_EQ(person->transform().position(), (Vec3{2, 0, 2}));
    EXPECT_TRUE(extra->activeSelf()) << "only the first two looks are switched";
    runUntil(t0 + 9.95);
    EXPECT_TRUE(knockedOut());
    runUntil(t0 + 10.05);
    EXPECT_TRUE(awake());
}

// The wake-ups fall due at t0 + 10 and t0 + 15. If the second call restarted the wait, the person
// would still be down at t0 + 10.05.
TEST_F(KnockOutTest, TwoKnockOutsFiveSecondsApartWakeTenSecondsAfterTheFirst) {
    double t0 = engine.time().time;
    knockOut->vypni();
    runUntil(t0 + 5);
    knockOut->vypni();
    runUntil(t0 + 10.05);
    EXPECT_TRUE(awake()) << "the earlier wake-up counts";
    // 1 is neither the knocked-out nor the awake value, so finding 2 at t0 + 15.05 shows that
    // something set it again after the first wake-up.
    agent->health = 1;
    runUntil(t0 + 15.05);
    EXPECT_EQ(agent->health, 2) << "the second wake-up still runs";
}

TEST_F(KnockOutTest, HealthSetsTheAgentAwake) {
    agent->health = 0;
    knockOut->Health();
    EXPECT_EQ(agent->health, 2);
}

// ---------------------------------------------------------------- scene-bound calls

class BoundCallTest : public WorldTest {};

TEST_F(BoundCallTest, SwitchesItsObjectOn) {
    GameObject* door = nullptr;
    zapniPredmet* z = nullptr;
    build([&] {
        door = &object("door");
        // Starts off, so finding it on afterwards must be the work of the call.
        door->setActive(false);
        z = &object("lever").addComponent<zapniPredmet>();
        z->obj = door;
    });
    z->zapniObj();
    EXPECT_TRUE(door->activeSelf());
}

TEST_F(BoundCallTest, DifficultyTogglesKeepExactlyTheChosenOneOn) {
    GameObject *easy = nullptr, *med = nullptr, *hard = nullptr;
    SelectDifficulty* select = nullptr;
    build([&] {
        easy = &object("easy");
        med = &object("med");
        hard = &object("hard");
        for (GameObject* o : {easy, med, hard}) o->addComponent<Toggle>();
        select = &object("difficulty").addComponent<SelectDifficulty>();
    });
    auto on = [](GameObject* o) { return o->getComponent<Toggle>()->isOn(); };
    struct Pick {
        void (SelectDifficulty::*select)(GameObject*, GameObject*, GameObject*);
        bool easy, med, hard;
    };
    // Toggle state carries over from row to row, so the order matters: after SelectHard,
    // SelectEasy has to turn hard off as well as easy on, and SelectMed then has to clear easy.
    const Pick picks[] = {{&SelectDifficulty::SelectHard, false, false, true},
                          {&SelectDifficulty::SelectEasy, true, false, false},
                          {&SelectDifficulty::SelectMed, false, true, false}};
    for (const Pick& p : picks) {
        (select->*p.select)(easy, med, hard);
        EXPECT_EQ(on(easy), p.easy);
        EXPECT_EQ(on(med), p.med);
        EXPECT_EQ(on(hard), p.hard);
    }
}

}  // namespace
}  // namespace st::test
