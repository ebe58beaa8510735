/*
 * Tests cars, explosions and the touch that knocks things down. For cars, makeCar builds a car on
 * a road with a spider in its trigger volume, and a LifeLog on the car records each loss of life,
 * from which the tests read the rate and size of the hits. For explosions, crates pass their
 * damage up to a DamageLog on the parent object. The touch test calls the collision hook by hand.
 * The attack state goes in and the car's reward comes out through preferences, so kUtok is written
 * before the car is touched.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/kits/path_follower.h"
#include "platform/media/audio_source.h"
#include "platform/media/particle_emitter.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "world/ExplosionDamage.h"
#include "world/explozeAuta.h"
#include "world/ocas.h"
#include "world/vypniPostavu.h"
#include "world_fixture.h"

namespace st::test {
namespace {

// Two zero samples are enough, since the tests count plays by the clip's name.
AudioClipPtr clip(const std::string& name) { return std::make_shared<AudioClip>(AudioClip{name, 22050, {0, 0}}); }

class CarTest : public WorldTest {
protected:
    static constexpr Vec3 kRoad{0, 1, 0};

    void SetUp() override {
        build([&] {
            // The top of the ground lies at y 0. The car's box is 1 high and centred at y 1, so it
            // clears the ground by 0.5.
            GameObject& ground = object("ground", {0, -0.5f, 0});
            ground.addComponent<BoxCollider>().setSize({200, 1, 200});
        });
    }

    // A heavy car on a straight road, with the spider standing in its way.
    void makeCar(int life) {
        build([&] {
            // One unit ahead of the car's centre, well inside the trigger volume, which reaches 3
            // units forward.
            spider = &body("spider", kRoad + Vec3{0, 0, 1});
            car = &object("car", kRoad, "auto");
            car->addComponent<BoxCollider>().setSize({2, 1, 4});
            triggerVolume(*car, {4, 3, 6});
            auto& rb = car->addComponent<Rigidbody>();
            rb.setKinematic(true);
            rb.setMass(2000);
            rb.setFreezeRotation(true);
            audio = &car->addComponent<AudioSource>();
            audio->clip = clip("horn");
            follower = &car->addComponent<PathFollower>();
            follower->speed = 0.5f;
            follower->setPath(SplinePath({{0, 1, 0}, {0, 1, 50}, {0, 1, 100}}, false));
            boom = &object("boom", kRoad);
            boom->setActive(false);
            component = &car->addComponent<explozeAuta>();
            component->zivotnost = life;
            component->exploze = boom;
            component->zvuky = {clip("dent")};
            component->Vybuch = {clip("bang")};
            // Added after explozeAuta, so that the log reads the life once the car's own trigger
            // hook has taken its share. Its first reading only sets the baseline and is not
            // recorded as a hit.
            hits = &car->addComponent<LifeLog>();
            // The lambda holds a plain pointer, which is fine because both components sit on the
            // same car and go with it.
            hits->life = [c = component] { return c->zivotnost; };
        });
    }

    // Keeps the spider inside the car's volume wherever the car goes.
    void follow() { spider->transform().setPosition(car->transform().position() + Vec3{0, 0, 1}); }
    // Moves the spider before each frame. The car drives on and is then thrown up, so a spider
    // left standing would drop out of its volume and the hits would stop.
    void runFollowing(double seconds) {
        double end = engine.time().time + seconds;
        while (engine.time().time < end) {
            follow();
            engine.frame();
        }
    }

    GameObject* spider = nullptr;
    GameObject* car = nullptr;
    GameObject* boom = nullptr;
    AudioSource* audio = nullptr;
    PathFollower* follower = nullptr;
    explozeAuta* component = nullptr;
    LifeLog* hits = nullptr;
};

// A value of kUtok and the pause it must leave between two losses of life: 2 gives 0.1 s, 1 gives
// 0.25 s, and 0 causes no loss.
struct CarRateCase {
    int utok;
    double pause;  // 0: no damage at all
};

TEST_F(CarTest, EveryTouchKnocksTheCarOffButOnlyAttackOrSpeedWearsItDown) {
    const CarRateCase cases[] = {{2, 0.1}, {1, 0.25}, {0, 0}};
    for (const CarRateCase& c : cases) {
        SCOPED_TRACE(c.utok);
        writePref(engine.prefs(), keys::kUtok, c.utok);
        // Far more life than two seconds can use up: about 20 hits of at most 39 take under 800,
        // so the car does not explode during the measurement.
        makeCar(1000000);
        runFollowing(2);
        // These checks hold for all three cases, including kUtok 0: being knocked off the road
        // needs only the touch.
        EXPECT_EQ(car->tag(), "Untagged") << "off its path";
        EXPECT_FALSE(follower->enabled());
        EXPECT_FALSE(follower->hasPath());
        EXPECT_FALSE(car->getComponent<Rigidbody>()->isKinematic());
        EXPECT_EQ(audio->countPlays("horn"), 1);
        if (c.pause == 0) {
            EXPECT_TRUE(hits->hitTimes.empty());
            EXPECT_EQ(audio->countPlays("dent"), 0);
        } else {
            // Two seconds hold at most 8 pauses of 0.25 s, so asking for 5 leaves room for each
            // pause being stretched to the next physics step.
            ASSERT_GE(hits->hitTimes.size(), 5u);
            for (std::size_t i = 1; i < hits->hitTimes.size(); ++i) {
                double gap = hits->hitTimes[i] - hits->hitTimes[i - 1];
                EXPECT_GT(gap, c.pause);
                // Hits land on physics steps, so a gap may exceed the pause by up to one fixed
                // step; the last term absorbs rounding.
                EXPECT_LE(gap, c.pause + engine.time().fixedDeltaTime + 1e-6);
            }
            for (int d : hits->damages) {
                EXPECT_GE(d, 15);
                EXPECT_LE(d, 39);
            }
            // One dent sound for each recorded loss.
            EXPECT_EQ(audio->countPlays("dent"), static_cast<int>(hits->hitTimes.size()));
        }
        engine.destroy(car);
        engine.destroy(spider);
        engine.destroy(boom);
        // Lets the removals take effect before the next case builds its car and spider in the same
        // place.
        engine.frame();
    }
}

TEST_F(CarTest, ExplodesOnceItsLifeIsGoneAndPaysTwiceItsStartingLife) {
    writePref(engine.prefs(), keys::kUtok, 2);
    makeCar(100);
    engine.frame();
    // Taken after a first frame that leaves the car on its path, so the comparison further down
    // shows the throw.
    Vec3 before = car->transform().position();
    EXPECT_TRUE(follower->hasPath());
    runFollowing(0.05);
    EXPECT_FALSE(follower->hasPath());
    while (!component->dead && engine.time().time < 3) runFollowing(1.0 / 60);
    ASSERT_TRUE(component->dead);
    // Hits take 15 to 39 each. Two of the largest make 78, so a life of 100 needs at least 3; six
    // of the smallest make 90, so 7 are enough.
    EXPECT_GE(hits->hitTimes.size(), 3u);
    EXPECT_LE(hits->hitTimes.size(), 7u);
    // Twice the starting life of 100, not of what was left at the last hit.
    EXPECT_EQ(readPref(engine.prefs(), keys::kSkoreDomy), 200);
    EXPECT_TRUE(boom->activeSelf()) << "the explosion object goes off";
    EXPECT_TRUE(car->getComponent<Rigidbody>()->isKinematic()) << "the wreck stops";
    EXPECT_EQ(audio->countPlays("bang"), 1);
    EXPECT_NE(car->transform().position(), before) << "thrown up on the first touch";

    // Emptied so that a second payment would show up as a value other than 0.
    writePref(engine.prefs(), keys::kSkoreDomy, 0);
    runFollowing(1);
    EXPECT_EQ(readPref(engine.prefs(), keys::kSkoreDomy), 0) << "a wreck pays once";
    EXPECT_EQ(audio->countPlays("bang"), 1);
    EXPECT_TRUE(car) << "the car itself stays";
}

TEST_F(CarTest, OnlyThePlayerKnocksItOff) {
    writePref(engine.prefs(), keys::kUtok, 2);
    makeCar(100);
    // No frame has run since makeCar, so the car first meets the spider under this tag.
    spider->setTag("wood");
    runFollowing(1);
    EXPECT_EQ(car->tag(), "auto");
    EXPECT_TRUE(follower->hasPath());
    EXPECT_TRUE(hits->hitTimes.empty());
}

// ---------------------------------------------------------------- explosions

class ExplosionTest : public WorldTest {
protected:
    // A crate whose damage is heard on its parent, the way messages walk up.
    DamageLog& crate(const std::string& name, Vec3 pos) {
        GameObject& holder = object(name + " holder", pos);
        auto& log = holder.addComponent<DamageLog>();
        // The collider is on the child and the log on its parent, so a recorded value shows that
        // the message travelled up from the box that was hit.
        GameObject& box = object(name, pos, "Untagged", &holder);
        box.addComponent<BoxCollider>().setSize({1, 1, 1});
        return log;
    }
};

TEST_F(ExplosionTest, DamageFallsFromFullAtTheCentreToNoneAtTheRadius) {
    DamageLog *atCentre = nullptr, *halfway = nullptr, *atRim = nullptr, *outside = nullptr;
    GameObject* blast = nullptr;
    build([&] {
        atCentre = &crate("centre", {0, 0, 0});
        halfway = &crate("halfway", {3, 0, 0});  // nearest face 2.5 units away
        atRim = &crate("rim", {0, 0, 5.5f});     // nearest face at 5
        outside = &crate("outside", {0, 0, 7});
        blast = &object("blast", {0, 0, 0});
        // No field is set, so the test pins the defaults: 100 damage at the centre, a radius of 5
        // and removal after about 2 s.
        blast->addComponent<ExplosionDamage>();
    });
    engine.frame();
    ASSERT_EQ(atCentre->received.size(), 1u);
    EXPECT_FLOAT_EQ(atCentre->received[0], 100);
    ASSERT_EQ(halfway->received.size(), 1u);
    // Distance is measured to the nearest face: 3 minus half the crate's width is 2.5, half the
    // radius, which leaves 50 of 100.
    EXPECT_NEAR(halfway->received[0], 50, 1e-3);
    // At exactly the radius the crate may be missed or be hit for almost nothing. Both are
    // accepted, so the number of messages is left unchecked.
    for (float d : atRim->received) EXPECT_NEAR(d, 0, 1e-4);
    EXPECT_TRUE(outside->received.empty());

    Ref<GameObject> alive = blast;
    runUntil(engine.time().time + 1.9);
    EXPECT_TRUE(alive);
    EXPECT_EQ(atCentre->received.size(), 1u) << "one area effect only";
    runUntil(engine.time().time + 0.2);
    EXPECT_FALSE(alive) << "removed after its timeout";
}

TEST_F(ExplosionTest, ThrowsLooseBodiesAndSendsNothingWhenRemote) {
    DamageLog* near = nullptr;
    GameObject* loose = nullptr;
    build([&] {
        near = &crate("near", {1, 0, 0});
        loose = &object("loose", {0, 0, 2});
        loose->addComponent<SphereCollider>();
        // Without gravity, an upward speed can be read as the blast's lift alone.
        loose->addComponent<Rigidbody>().setUseGravity(false);
        GameObject& blast = object("blast", {0, 0, 0});
        auto& e = blast.addComponent<ExplosionDamage>();
        e.explosionPower = 500;
        // The near crate's closest face is only 0.5 away, well within the default radius, so its
        // empty log is due to this flag and not to distance.
        e.isRemote = true;
    });
    runUntil(0.2);
    EXPECT_TRUE(near->received.empty());
    Vec3 v = loose->getComponent<Rigidbody>()->velocity();
    EXPECT_GT(v.z, 0) << "pushed away from the centre";
    EXPECT_GT(v.y, 0) << "and lifted";
}

TEST_F(ExplosionTest, AnEmitterBurnsForHalfASecondAndDelaysTheRemoval) {
    GameObject* blast = nullptr;
    ParticleEmitter* emitter = nullptr;
    build([&] {
        blast = &object("blast");
        emitter = &blast->addComponent<ParticleEmitter>();
        // Off at the start, so that finding it on after one frame shows that the explosion lit it.
        emitter->setEmit(false);
        // The timeout counts from the end of the half-second burn, so removal falls at about 1.5
        // s, between the checks at 1.45 and 1.6.
        blast->addComponent<ExplosionDamage>().explosionTimeout = 1;
    });
    engine.frame();
    EXPECT_TRUE(emitter->emit());
    runUntil(0.45);
    EXPECT_TRUE(emitter->emit());
    runUntil(0.55);
    EXPECT_FALSE(emitter->emit());
    Ref<GameObject> alive = blast;
    runUntil(1.45);
    EXPECT_TRUE(alive);
    runUntil(1.6);
    EXPECT_FALSE(alive);
}

// ---------------------------------------------------------------- touch

class TouchTest : public WorldTest {};

TEST_F(TouchTest, ATouchKnocksDownTownspeopleAndThrowsCarsWithoutSpeed) {
    // Counts only copies of the male template, the one the man must leave behind.
    int ragdolls = 0;
    engine.templates().add("ragdoll male", [&](Scene& s) -> GameObject& {
        ++ragdolls;
        return s.createObject("ragdoll male");
    });
    engine.templates().add("ragdoll female", [](Scene& s) -> GameObject& { return s.createObject("ragdoll female"); });
    ocas* tail = nullptr;
    GameObject *man = nullptr, *car = nullptr, *crate = nullptr;
    build([&] {
        GameObject& t = object("tail");
        tail = &t.addComponent<ocas>();
        // The male template stands second, so simply taking the first entry would leave the count
        // at 0.
        tail->ragdoly = {TemplateRef{"ragdoll female"}, TemplateRef{"ragdoll male"}};
        GameObject& spot = object("spot", {3, 0, 3});
        // The man stands one unit off his parent in x and z, which reveals the order of steps: the
        // ragdoll must be placed at (4, 0, 4) before he is moved to (3, 0, 3).
        man = &object("man", {4, 0, 4}, "male", &spot);
        man->addComponent<AudioSource>().clip = clip("ouch");
        man->addComponent<vypniPostavu>();
        car = &object("car", {10, 1, 0}, "auto");
        car->addComponent<BoxCollider>().setSize({2, 1, 4});
        car->addComponent<Rigidbody>().setUseGravity(false);
        car->addComponent<AudioSource>().clip = clip("horn");
        car->addComponent<PathFollower>().setPath(SplinePath({{10, 1, 0}, {10, 1, 50}}, false));
        crate = &object("crate", {}, "wood");
    });
    engine.frame();
    for (GameObject* o : {man, car, crate}) {
        // The hook is called directly with only the touched object filled in, so no real contact
        // has to be arranged.
        Collision c;
        c.gameObject = o;
        tail->onCollisionEnter(c);
    }
    EXPECT_EQ(ragdolls, 1);
    GameObject* copy = engine.find("ragdoll male");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), (Vec3{4, 0, 4})) << "where the character stood";
    EXPECT_EQ(man->transform().position(), (Vec3{3, 0, 3})) << "then put down at its parent";
    EXPECT_EQ(man->getComponent<AudioSource>()->countPlays("ouch"), 1);
    // A pending call to zapni serves as the sign that vypniPostavu has taken him out for a while.
    EXPECT_TRUE(man->getComponent<vypniPostavu>()->isInvoking("zapni")) << "knocked out";

    // Unlike the knock in CarTest, which leaves the tag "Untagged" and the follower disabled, this
    // touch retags the car as wood and keeps its follower enabled; both drop the path.
    EXPECT_EQ(car->tag(), "wood") << "scores as wood from now on";
    EXPECT_FALSE(car->getComponent<PathFollower>()->hasPath());
    EXPECT_TRUE(car->getComponent<PathFollower>()->enabled()) << "the follower stays on";
    EXPECT_EQ(car->getComponent<AudioSource>()->countPlays("horn"), 1);
    // Gives physics a chance to step before the velocity is read.
    engine.frame();
    EXPECT_GT(car->getComponent<Rigidbody>()->velocity().y, 0) << "thrown up";

    // A Ref turns empty when the object is removed, where the plain pointer would dangle.
    Ref<GameObject> ragdoll = copy;
    runUntil(4.1);
    EXPECT_FALSE(ragdoll) << "the ragdoll goes after 4 s";
}

}  // namespace
}  // namespace st::test
