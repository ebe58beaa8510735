#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/media/audio_source.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_emitter.h"
#include "world/Destrukce_domu.h"
#include "world/Loader.h"
#include "world/effect_paths.h"
#include "world_fixture.h"

namespace st::test {
namespace {

class BuildingTest : public WorldTest {
protected:
    // The expected results are worked out from this size. The height of 10 means a fall of 4 s at
    // 2.5 units a second.
    static constexpr Vec3 kSize{6, 10, 4};
    static constexpr Vec3 kRest{20, 0, -5};

    // The templates must be registered under the names the loader derives from the effect paths,
    // or the building would not find them. The explosion's maker counts its calls.
    void SetUp() override {
        engine.templates().add(Loader::templateName(effects::kExplosionDefault), [this](Scene& s) -> GameObject& {
            ++explosionsMade;
            return s.createObject("boom");
        });
        engine.templates().add(Loader::templateName(effects::kBuildingDestructionEmitter),
                               [](Scene& s) -> GameObject& {
                                   GameObject& o = s.createObject("dust");
                                   // Starts switched on, so a later false shows that the building
                                   // turned it off.
                                   o.addComponent<ParticleEmitter>().setEmit(true);
                                   return o;
                               });
    }

    // Player and building are made anew on each call, with the player already inside the volume,
    // so hits can begin without any walking. Attack state is set separately.
    void makeBuilding(int life) {
        build([&] {
            player = &body("spider", kRest + Vec3{0, 0.5f, 0});
            house = &object("house", kRest, "Rigid");
            // The turn makes world axes differ from the building's own, so a mix-up of the two
            // shows in the position checks.
            house->transform().setRotation(Quat::euler(0, 30, 0));
            house->addComponent<MeshRenderer>(Mesh::makeBox(kSize), Material{});
            triggerVolume(*house, kSize + Vec3{2, 0, 2});
            audio = &house->addComponent<AudioSource>();
            building = &house->addComponent<Destrukce_domu>();
            building->zivotnost = life;
            building->zvuky = {std::make_shared<AudioClip>(AudioClip{"crack", 22050, {0, 0}})};
            probe = &house->addComponent<LifeLog>();
            // Captures the pointer's present value, not the fixture, so this probe keeps to its
            // own building when a test makes another.
            probe->life = [b = building] { return b->zivotnost; };
        });
    }

    // The spider walks out of the trigger volume.
    void leave() { player->transform().setPosition(kRest + Vec3{100, 0, 0}); }

    void setUtok(int u) { writePref(engine.prefs(), keys::kUtok, u); }

    // Frames until the building reaches `s` or `limit` seconds pass.
    bool runUntilState(Destrukce_domu::State s, double limit = 5) {
        // The limit counts engine time from the call, so a state that is never reached ends the
        // loop. A state already reached returns true without a frame.
        double end = engine.time().time + limit;
        while (building->state != s && engine.time().time < end) engine.frame();
        return building->state == s;
    }

    GameObject* player = nullptr;
    GameObject* house = nullptr;
    AudioSource* audio = nullptr;
    Destrukce_domu* building = nullptr;
    LifeLog* probe = nullptr;
    int explosionsMade = 0;
};

struct RateCase {
    int utok;
    double pause;  // 0: no hits at all
};

TEST_F(BuildingTest, HitsComeAtMostOncePerPauseSetByTheAttackState) {
    // The life of a million keeps the building up. Three seconds with a pause of 0.25 allow about
    // 12 hits of at most 39, fewer than 500 points in all.
    const RateCase cases[] = {{2, 0.25}, {1, 0.5}, {0, 0}};
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.utok);
        makeBuilding(1000000);
        setUtok(c.utok);
        runUntil(engine.time().time + 3);
        if (c.pause == 0) {
            EXPECT_TRUE(probe->hitTimes.empty()) << "standing still does no damage";
            EXPECT_EQ(building->state, Destrukce_domu::INACTIVE);
        } else {
            ASSERT_GE(probe->hitTimes.size(), 4u);
            for (std::size_t i = 1; i < probe->hitTimes.size(); ++i) {
                double gap = probe->hitTimes[i] - probe->hitTimes[i - 1];
                // The gap must be longer than the pause, and by no more than one physics step,
                // since hits land in physics steps.
                EXPECT_GT(gap, c.pause);
                EXPECT_LE(gap, c.pause + engine.time().fixedDeltaTime + 1e-6) << "hits as soon as allowed";
            }
            for (int d : probe->damages) {
                EXPECT_GE(d, 15);
                EXPECT_LE(d, 39);
            }
        }
        // Clears the scene for the next case. The extra frame lets the removal take effect before
        // new objects are built.
        engine.destroy(house);
        engine.destroy(player);
        engine.frame();
    }
}

// The weakest hit takes 15, so a life of 10 cannot survive one.
TEST_F(BuildingTest, LifeOfTenFallsOnTheFirstHit) {
    makeBuilding(10);
    setUtok(2);
    // The hit lands in a physics step and the same frame starts the collapse.
    ASSERT_TRUE(runUntilState(Destrukce_domu::DESTROY, 1));
    EXPECT_EQ(probe->hitTimes.size(), 1u);
    EXPECT_TRUE(building->dead);
    EXPECT_GE(building->shakeIntensity, 0.25f);
    EXPECT_LE(building->shakeIntensity, 0.35f);
    ASSERT_TRUE(building->destructionEmitter);
    EXPECT_EQ(building->destructionEmitter->name(), "BuildingDestructionEmitter_Prefab");
    // The dust covers the footprint with a margin of 0.05: 6.05 by 4.05, at height 1.
    Vec3 scale = building->destructionEmitter->transform().localScale();
    EXPECT_FLOAT_EQ(scale.x, kSize.x + 0.05f);
    EXPECT_FLOAT_EQ(scale.y, 1);
    EXPECT_FLOAT_EQ(scale.z, kSize.z + 0.05f);
    ASSERT_TRUE(building->vybuch);
    EXPECT_EQ(building->vybuch->name(), "ExplosionDefault_Prefab");

    // The player is still inside with the attack state on, so only the collapse itself can keep
    // the life from dropping during this second.
    int livesBefore = building->zivotnost;
    runUntil(engine.time().time + 1);
    EXPECT_EQ(building->zivotnost, livesBefore) << "a falling building takes no more hits";
}

TEST_F(BuildingTest, HitWhileShakingReplaysTheSoundAndKeepsTheRestPosition) {
    makeBuilding(1000);
    setUtok(2);
    ASSERT_TRUE(runUntilState(Destrukce_domu::SHAKE, 1));
    EXPECT_EQ(audio->countPlays("crack"), 1);
    engine.frame();
    EXPECT_NE(house->transform().position(), kRest) << "shaking moves it";
    EXPECT_EQ(house->transform().position().y, kRest.y) << "only sideways";

    while (probe->hitTimes.size() < 2) engine.frame();
    EXPECT_EQ(building->state, Destrukce_domu::SHAKE) << "the next hit restarts the shake";
    EXPECT_EQ(audio->countPlays("crack"), 2);
    // The second hit arrives while the building is displaced. If it took that position as the new
    // rest, the building would creep away with each hit.
    EXPECT_EQ(building->sourcePosition, kRest);

    // With no further hits the shake can run out, and the building must land exactly on its old
    // place.
    leave();
    ASSERT_TRUE(runUntilState(Destrukce_domu::INACTIVE, 1));
    EXPECT_EQ(house->transform().position(), kRest);
    EXPECT_EQ(building->shakeIntensity, 0);
}

TEST_F(BuildingTest, ShakeDecaysInIntensityTimesOnePointEightSeconds) {
    makeBuilding(1000);
    setUtok(2);
    ASSERT_TRUE(runUntilState(Destrukce_domu::SHAKE, 1));
    // Leaving first matters, as another hit would restart the shake and spoil the timing. An
    // intensity of 0.3 would last 0.54 s, with two frames allowed either way.
    leave();
    double began = engine.time().time;
    float intensity = building->shakeIntensity;
    ASSERT_TRUE(runUntilState(Destrukce_domu::ACTIVE, 1));
    EXPECT_NEAR(engine.time().time - began, intensity * 1.8, 2.0 / 60);
}

TEST_F(BuildingTest, CollapseSinksByItsHeightThenPaysFourTimesItsStartingLife) {
    makeBuilding(100);
    setUtok(2);
    ASSERT_TRUE(runUntilState(Destrukce_domu::DESTROY, 5));
    leave();
    double began = engine.time().time;
    // These references turn false once their object is destroyed, so the loop can tell when the
    // building is gone without touching a dead pointer.
    Ref<GameObject> alive = house;
    Ref<GameObject> dust = building->destructionEmitter;
    // Half the size plus 2.5 gives a rectangle reaching 5.5 along x and 4.5 along z from the
    // centre.
    float a = kSize.x / 2 + 2.5f, b = kSize.z / 2 + 2.5f;
    int outsideFootprint = 0, placed = 0;
    GameObject* lastSeen = nullptr;
    while (alive && engine.time().time < began + 10) {
        // Read before each frame while the building still stands: nothing may be paid until it is
        // removed.
        EXPECT_EQ(readPref(engine.prefs(), keys::kSkoreDomy), 0);
        engine.frame();
        // A changed pointer marks a new explosion, so one that stays over several frames is judged
        // once.
        if (alive && building->bod2 && building->bod2.get() != lastSeen) {
            lastSeen = building->bod2.get();
            ++placed;
            // Local coordinates undo the 30 degree turn and the sinking, so the rim can be tested
            // against plain x and z limits.
            Vec3 local = house->transform().inverseTransformPoint(lastSeen->transform().position());
            bool onRim = (std::fabs(std::fabs(local.x) - a) < 1e-3 && std::fabs(local.z) <= b + 1e-3) ||
                         (std::fabs(std::fabs(local.z) - b) < 1e-3 && std::fabs(local.x) <= a + 1e-3);
            outsideFootprint += onRim;
        }
    }
    EXPECT_FALSE(alive) << "removed at the bottom";
    EXPECT_NEAR(engine.time().time - began, kSize.y / 2.5, 3.0 / 60) << "sinks at 2.5 units a second";
    // Four times the life it started with, 4 * 100, and not what the hits left of it.
    EXPECT_EQ(readPref(engine.prefs(), keys::kSkoreDomy), 400);
    EXPECT_GT(placed, 0);
    EXPECT_EQ(outsideFootprint, placed) << "explosions lie on the rectangle 2.5 units outside";
    // One explosion at the start, then 4 s of 60 frames with one in every five: 1 + 48 = 49, give
    // or take 2.
    EXPECT_NEAR(explosionsMade, 1 + (kSize.y / 2.5) * 60 / 5, 2) << "one every fifth frame";
    ASSERT_TRUE(dust);
    EXPECT_FALSE(dust->getComponent<ParticleEmitter>()->emit()) << "dust stops at once";
    runUntil(engine.time().time + 1.25);
    EXPECT_FALSE(dust) << "and is gone 1.2 s later";
}

TEST_F(BuildingTest, WithoutEffectTemplatesTheCollapseStillPays) {
    // Replaces the registry filled by SetUp, so neither explosion nor dust can be made.
    engine.templates() = TemplateRegistry{};
    makeBuilding(10);
    setUtok(1);
    Ref<GameObject> alive = house;
    // Allows 0.6 s for the first hit at a pause of 0.5, 4 s for sinking and 0.2 s to spare.
    runUntil(0.6 + 10 / 2.5 + 0.2);
    EXPECT_FALSE(alive);
    EXPECT_EQ(readPref(engine.prefs(), keys::kSkoreDomy), 40);
}

TEST_F(BuildingTest, ABuildingWithoutAMeshFallsAtOnceAndStaysInPlace) {
    makeBuilding(10);
    // Without a mesh the building has no height to sink by, so it must be gone within the 120
    // frames and still pay 4 * 10.
    house->getComponent<MeshRenderer>()->mesh = nullptr;
    setUtok(1);
    Ref<GameObject> alive = house;
    bool finite = true;
    for (int i = 0; i < 120 && alive; ++i) {
        engine.frame();
        if (alive) {
            Vec3 p = alive->transform().position();
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
            EXPECT_NEAR(p.x, kRest.x, 1e-4f);
            EXPECT_NEAR(p.z, kRest.z, 1e-4f);
        }
    }
    EXPECT_TRUE(finite) << "no shake offset divided by a zero height";
    EXPECT_FALSE(alive);
    EXPECT_EQ(readPref(engine.prefs(), keys::kSkoreDomy), 40);
}

TEST_F(BuildingTest, OnlyThePlayersColliderHits) {
    makeBuilding(100);
    setUtok(2);
    // The body stays where it was and only its tag changes, so the tag alone must stop the hits.
    player->setTag("wood");  // a crate carried inside
    runUntil(2);
    EXPECT_TRUE(probe->hitTimes.empty());
}

TEST_F(BuildingTest, RemoteRemovalTakesTheBuildingAndItsDust) {
    makeBuilding(10);
    setUtok(2);
    ASSERT_TRUE(runUntilState(Destrukce_domu::DESTROY, 1));
    Ref<GameObject> alive = house;
    // Taken before the removal, because the building component goes away together with its house.
    Ref<GameObject> dust = building->destructionEmitter;
    // Removes the house but pays nothing. The dust outlives it for now and must already have
    // stopped emitting.
    building->KillMP();
    engine.frame();
    EXPECT_FALSE(alive);
    ASSERT_TRUE(dust);
    EXPECT_FALSE(dust->getComponent<ParticleEmitter>()->emit());
    EXPECT_EQ(readPref(engine.prefs(), keys::kSkoreDomy), 0) << "the copy that removes pays, not the handler";
}

}  // namespace
}  // namespace st::test
