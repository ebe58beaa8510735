/*
 * Loads the whole town scene and checks it from end to end: a spider attacking House0 brings it
 * down and is paid into its combo score, and the cars, shop zone, houses and townspeople start out
 * as expected. SetUp loads the scene, runs one frame and looks up the objects both tests share.
 * Time advances by frames, so the limits are in game seconds.
 */
#include <gtest/gtest.h>

#include "content/level_scene.h"
#include "content/town_scenes.h"
#include "core/kozaskript.h"
#include "platform/kits/path_follower.h"
#include "platform/physics/character_controller.h"
#include "world/Destrukce_domu.h"
#include "world/zapniPrefab_trigger.h"
#include "world_fixture.h"

namespace st::test {
namespace {

// "Hra" with its town, played by the first species in single-player.
class LevelTest : public WorldTest {
protected:
    void SetUp() override {
        // Written before the scene loads, so that species 0 is the spider found active below.
        writePref(engine.prefs(), keys::kSelectedDino, 0);
        ASSERT_TRUE(registerTownScene(engine, "Hra", {}, SPIDERTOWN_SOURCE_LEVELS));
        engine.loadScene("Hra");
        engine.frame();
        spider = engine.find(kLevelSpeciesNames[0]);
        ASSERT_NE(spider, nullptr);
        ASSERT_TRUE(spider->activeInHierarchy());
        creature = spider->getComponent<kozaskript>();
        house = engine.find("House0");
        ASSERT_TRUE(house);
    }

    GameObject* spider = nullptr;
    kozaskript* creature = nullptr;
    // A Ref, because the first test watches it turn empty when the house is removed.
    Ref<GameObject> house;
};

TEST_F(LevelTest, ASpiderWreckingAHouseGetsItsRewardIntoTheComboWithinAQuarterSecond) {
    runUntil(3.5);  // the countdown
    // Just inside the house's volume, facing its wall, so every lunge ends against it.
    Vec3 h = house->transform().position();
    // These bounds come from the house's first child; the spider stands 0.6 in front of their
    // low-z face.
    Bounds walls = house->getComponent<Destrukce_domu>()->gameObject().transform().child(0)
                       ->gameObject().getComponent<BoxCollider>()->bounds();
    spider->transform().setPosition({h.x, 1.05f, walls.min().z - 0.6f});
    spider->transform().setRotation(Quat::identity());
    const int before = creature->aktualniSkore;

    // Stays -1 if the house still stands at 20 s, which fails the assertion after the loop.
    double removedAt = -1;
    while (house && engine.time().time < 20) {
        creature->attack();
        engine.frame();
        if (!house) removedAt = engine.time().time;
    }
    ASSERT_GE(removedAt, 0) << "the house fell";
    while (creature->aktualniSkore == before && engine.time().time < removedAt + 1) engine.frame();
    EXPECT_LE(engine.time().time - removedAt, 0.25 + 1e-6);
    int gained = creature->aktualniSkore - before;
    // The total must lie between 410 and 499: 400 for the house and a draw of 10 to 99.
    EXPECT_GE(gained, 400 + 10) << "four times its life plus the combo's draw";
    EXPECT_LE(gained, 400 + 99);
    EXPECT_EQ(readPref(engine.prefs(), keys::kSkoreDomy), 0) << "the mailbox is emptied";
}

TEST_F(LevelTest, TheTownIsAliveAroundTheSpider) {
    GameObject* car = engine.find("Car0");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->tag(), "auto");
    Vec3 start = car->transform().position();
    runUntil(2);
    EXPECT_GT(distance(car->transform().position(), start), 5) << "cars drive round their roads";

    GameObject* shop = engine.find("Shop");
    ASSERT_NE(shop, nullptr);
    auto* zone = shop->getComponent<zapniPrefab_trigger>();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(zone->Hideobjects.empty());
    for (auto& item : zone->Hideobjects) EXPECT_FALSE(item->activeSelf()) << "hidden after the shop's first second";
    EXPECT_FALSE(house->getComponent<Destrukce_domu>()->enabled()) << "houses wait for the spider";
    GameObject* ninja = engine.findWithTag("PlayerNinja");
    ASSERT_NE(ninja, nullptr);
    EXPECT_EQ(ninja->transform().parent(), &spider->transform()) << "townspeople wake near the chosen spider";
}

}  // namespace
}  // namespace st::test
