/*
 * Runs several game clients in one in-memory room and checks that wrecking a building or a car on
 * one client shows on the others, late joiners included. Each client builds its own copy of the
 * house and car, and equal scene view ids pair the copies up across the room. A test joins its
 * clients, puts one client's spider on a target with attackAt and steps the whole cluster until
 * the effect arrives. Loss of life stays with the wrecker, while the fall or explosion reaches
 * everyone, and rewards are read from each client's own preferences.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game_cluster.h"
#include "platform/kits/path_follower.h"
#include "platform/media/audio_source.h"
#include "platform/media/mesh_renderer.h"
#include "platform/net/network_view.h"
#include "world/Destrukce_domu.h"
#include "world/Loader.h"
#include "world/effect_paths.h"
#include "world/explozeAuta.h"
#include "world_fixture.h"

namespace st::test {
namespace {

// The same number on every client pairs up the copies; the two ids differ so that a call for the
// building does not land on the car.
constexpr std::int32_t kBuildingView = 17;
constexpr std::int32_t kCarView = 18;
constexpr Vec3 kHouseAt{0, 0, 0};
constexpr Vec3 kCarAt{30, 1, 0};

// Several game clients in one room of an in-memory room service, each with
// the same building and car in its scene.
class WorldRoomTest : public ::testing::Test {
protected:
    struct Game {
        ClusterGame* client = nullptr;
        Ref<GameObject> house;  // empty once the building is removed
        GameObject* car = nullptr;
        GameObject* spider = nullptr;

        Engine& engine() const { return client->engine(); }
        // Null once the house is gone, so a condition polled while it may fall tests the pointer
        // before reading the state.
        Destrukce_domu* building() const { return house ? house->getComponent<Destrukce_domu>() : nullptr; }
        explozeAuta* carComponent() const { return car->getComponent<explozeAuta>(); }
        int reward() const { return readPref(engine().prefs(), keys::kSkoreDomy); }
    };

    WorldRoomTest() {
        GameSetup setup;
        // Every client starts alike: outside single-player, not attacking, and with no reward
        // waiting.
        setup.prepare = [](ClusterGame& g) {
            Engine& e = g.engine();
            writePref(e.prefs(), keys::kSingle, 0);
            writePref(e.prefs(), keys::kUtok, 0);
            writePref(e.prefs(), keys::kSkoreDomy, 0);
            // Registers an empty object under the name Loader derives from each effect path, so
            // that loading these effects finds something to copy.
            for (const char* path : {effects::kExplosionDefault, effects::kBuildingDestructionEmitter})
                e.templates().add(Loader::templateName(path), [](Scene& s) -> GameObject& { return s.createObject("fx"); });
        };
        cluster.setGameSetup(setup);
    }

    // The scene's own networked objects, the same on every client.
    void buildScene(Game& g) {
        Engine& e = g.engine();
        // View ids, lives and the disabled building have to be in place before the components
        // wake, so both objects are built inside one scope.
        Scene::BuildScope scope(e.activeScene());
        g.house = &e.createObject("house");
        g.house->setTag("Rigid");
        g.house->transform().setPosition(kHouseAt);
        g.house->addComponent<NetworkView>().sceneViewId = kBuildingView;
        g.house->addComponent<MeshRenderer>(Mesh::makeBox({4, 5, 4}), Material{});
        auto& volume = g.house->addComponent<BoxCollider>();
        volume.setSize({6, 5, 6});
        volume.setTrigger(true);
        g.house->addComponent<AudioSource>();
        auto& b = g.house->addComponent<Destrukce_domu>();
        b.zivotnost = 10;
        b.setEnabled(false);  // the creature switches it on where it touches it

        g.car = &e.createObject("car");
        g.car->setTag("auto");
        g.car->transform().setPosition(kCarAt);
        g.car->addComponent<NetworkView>().sceneViewId = kCarView;
        auto& carVolume = g.car->addComponent<BoxCollider>();
        carVolume.setSize({4, 3, 6});
        carVolume.setTrigger(true);
        auto& rb = g.car->addComponent<Rigidbody>();
        rb.setKinematic(true);
        rb.setUseGravity(false);
        rb.setMass(2000);
        g.car->addComponent<AudioSource>();
        auto& path = g.car->addComponent<PathFollower>();
        path.speed = 0;  // parked on its road, so every client's copy stands in the same place
        path.setPath(SplinePath({kCarAt, kCarAt + Vec3{0, 0, 100}}, false));
        auto& c = g.car->addComponent<explozeAuta>();
        // A hit takes 15 to 39, as CarTest checks, so one or two hits use up this life.
        c.zivotnost = 30;
        // Starts inactive, so that finding it active later shows the explosion switched it on.
        c.exploze = &e.createObject("car blast");
        c.exploze->setActive(false);
    }

    // Adds a client, builds its scene and then enters the room. The order matters for late
    // joiners: the house and car must exist when the room replays its buffered calls. With
    // sceneFirst false no scene is built here, and house, car and spider stay empty.
    Game& join(const std::string& name, bool sceneFirst = true) {
        // Each Game is allocated on its own, so references returned by earlier joins stay valid
        // when the vector grows.
        games.push_back(std::make_unique<Game>());
        Game& g = *games.back();
        g.client = &cluster.addGame(name);
        if (sceneFirst) buildScene(g);
        cluster.enterRoom(*g.client, "TOWN");
        return g;
    }

    // This client's spider, attacking, where `at` is.
    void attackAt(Game& g, Vec3 at) {
        Engine& e = g.engine();
        writePref(e.prefs(), keys::kUtok, 2);
        // The spider is made on the first call and only moved on later ones, so a test can call
        // this on every step to chase a target.
        if (!g.spider) {
            Scene::BuildScope scope(e.activeScene());
            g.spider = &e.createObject("spider");
            g.spider->setTag("Player");
            // Placed before the scope closes, so that it does not wake at the origin, where the
            // house stands.
            g.spider->transform().setPosition(at);
            g.spider->addComponent<SphereCollider>();
            g.spider->addComponent<Rigidbody>().setKinematic(true);
        }
        g.spider->transform().setPosition(at);
    }

    // Returns nothing when the time runs out, so tests check their condition again afterwards.
    void stepUntil(const std::function<bool()>& done, double seconds) { cluster.stepUntil(done, seconds); }

    GameCluster cluster;
    std::vector<std::unique_ptr<Game>> games;  // after the cluster: they point into its engines
};

TEST_F(WorldRoomTest, AHitBuildingFallsOnEveryClientAndEachPaysItsOwnPlayer) {
    Game& a = join("A");
    Game& b = join("B");
    Ref<GameObject> houseA = a.house, houseB = b.house;
    attackAt(a, kHouseAt);
    a.building()->setEnabled(true);  // as A's spider does on entering
    stepUntil([&] { return b.building() && b.building()->state == Destrukce_domu::DESTROY; }, 1);
    // B has to be caught in the DESTROY state while its house still stands; the removal itself is
    // awaited further down.
    ASSERT_TRUE(houseB);
    EXPECT_EQ(b.building()->state, Destrukce_domu::DESTROY) << "Shake and HitDestroy reached B";
    EXPECT_TRUE(b.building()->enabled());
    EXPECT_EQ(b.building()->zivotnost, 10) << "life is not shared";

    stepUntil([&] { return !houseA && !houseB; }, 5);
    EXPECT_FALSE(houseA);
    EXPECT_FALSE(houseB);
    // 40 is four times the building's life of 10. B is paid the full sum too, though its own copy
    // lost no life.
    EXPECT_EQ(a.reward(), 40);
    EXPECT_EQ(b.reward(), 40) << "every player in the room collects";
}

TEST_F(WorldRoomTest, ALateJoinerFindsTheFallenBuildingGone) {
    Game& a = join("A");
    Ref<GameObject> houseA = a.house;
    attackAt(a, kHouseAt);
    a.building()->setEnabled(true);
    stepUntil([&] { return !houseA; }, 5);
    ASSERT_FALSE(houseA);

    // C's copy is built whole and no spider touches it there, so only the room's replayed calls
    // can remove it.
    Game& c = join("C");
    cluster.settle();
    EXPECT_FALSE(c.house) << "the buffered calls replayed";
    EXPECT_EQ(c.reward(), 0) << "a building that fell before is not paid again";
}

TEST_F(WorldRoomTest, ABuildingStaysFallenForLateJoinersAfterItsWreckerHasLeft) {
    Game& a = join("A");
    Ref<GameObject> houseA = a.house;
    attackAt(a, kHouseAt);
    a.building()->setEnabled(true);
    stepUntil([&] { return !houseA; }, 5);
    Game& b = join("B");  // keeps the room open
    cluster.settle();
    ASSERT_FALSE(b.house);
    // B joined first and stays, so the room survives A's exit and C can still enter it.
    ASSERT_TRUE(a.client->room().session().leaveRoom());
    cluster.settle();

    Game& c = join("C");
    cluster.settle();
    EXPECT_FALSE(c.house) << "the wrecker's calls outlive its stay in the room";
}

TEST_F(WorldRoomTest, ACarIsKnockedOffAndExplodesEverywhereWithoutAReward) {
    Game& a = join("A");
    Game& b = join("B");
    attackAt(a, kCarAt);
    stepUntil([&] { return b.car->compareTag("Untagged"); }, 0.5);
    EXPECT_EQ(b.car->tag(), "Untagged") << "autoMP reached B";
    EXPECT_FALSE(b.car->getComponent<PathFollower>()->hasPath());
    EXPECT_EQ(a.car->tag(), "Untagged");

    // A's car was thrown up; keep the spider on it so the hits go on.
    for (int i = 0; i < 120 && !a.carComponent()->dead; ++i) {
        attackAt(a, a.car->transform().position());
        cluster.step();
    }
    // B has no spider, so its car can only die through A's call, which gets half a second to
    // arrive.
    stepUntil([&] { return b.carComponent()->dead; }, 0.5);
    EXPECT_TRUE(a.carComponent()->dead);
    EXPECT_TRUE(b.carComponent()->dead) << "KillMP reached B";
    EXPECT_TRUE(b.carComponent()->exploze->activeSelf());
    // In CarTest, where kSingle is 1, a car pays twice its starting life; here neither player gets
    // anything.
    EXPECT_EQ(a.reward(), 0);
    EXPECT_EQ(b.reward(), 0);

    Game& c = join("C");
    cluster.settle();
    EXPECT_EQ(c.car->tag(), "Untagged") << "a late joiner's car is off its path";
    EXPECT_TRUE(c.carComponent()->dead);
}

}  // namespace
}  // namespace st::test
