/*
 * Checks how a level starts in its two modes: which objects are switched on, and when and where
 * food drops. The fixture writes the mode and the chosen index to the preferences, registers a
 * food template and a scene, then loads that scene, so the typhry component acts on objects the
 * tests can inspect. Timing is read from the engine's own clock as frames are run.
 */
#include "core/typhry.h"

#include <gtest/gtest.h>

#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"

namespace st {
namespace {

class GameType : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    std::vector<GameObject*> dino, ui;
    GameObject* mp = nullptr;
    GameObject* spOnly = nullptr;
    std::vector<Vec3> points{{10, 0, 0}, {0, 0, 20}, {-30, 2, 5}};

    void start(int single, int selected) {
        EngineConfig config;
        config.echoLog = false;
        config.seed = 3;
        engine = std::make_unique<Engine>(std::move(config));
        // Both preferences have to be in place before loadScene, because the component picks its
        // mode from them.
        writePref(engine->prefs(), keys::kSingle, single);
        writePref(engine->prefs(), keys::kSelectedDino, selected);
        engine->templates().add("CatMealSP", [](Scene& s) -> GameObject& {
            GameObject& f = s.createObject("CatMeal");
            f.setTag("zradlo");
            return f;
        });
        // The scene owns these objects; the fixture keeps plain pointers to them, so a reload has
        // to clear the lists before filling them again.
        engine->sceneRegistry().add("level", [this](Scene& s) {
            dino.clear();
            ui.clear();
            for (int i = 0; i < 8; ++i) {
                dino.push_back(&s.createObject("dino" + std::to_string(i)));
                dino.back()->setActive(false);
                ui.push_back(&s.createObject("ui" + std::to_string(i)));
                ui.back()->setActive(false);
            }
            // MP starts off and SPOnly starts on, so the multiplayer test sees both change and the
            // single-player test sees both stay.
            mp = &s.createObject("MP");
            mp->setActive(false);
            spOnly = &s.createObject("SPOnly");
            GameObject& grand = s.createObject("FoodPoints");
            for (Vec3 p : points) s.createObject("point", &grand).transform().setPosition(p);
            auto& t = s.createObject("GameType").addComponent<typhry>();
            for (auto* d : dino) t.dino.push_back(*d);
            for (auto* u : ui) t.ui.push_back(*u);
            t.MPObjekty = {*mp, *spOnly};
            t.CatMealSP = {"CatMealSP"};
            t.GrandChild = grand;
        });
        engine->loadScene("level");
    }
    std::vector<GameObject*> food() { return engine->activeScene().findAllWithTag("zradlo"); }
};

TEST_F(GameType, SinglePlayerSwitchesOnOnlyTheChosenSpecies) {
    start(1, 3);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(dino[i]->activeSelf(), i == 3) << i;
        EXPECT_EQ(ui[i]->activeSelf(), i == 3) << i;
    }
    EXPECT_FALSE(mp->activeSelf());
    EXPECT_TRUE(spOnly->activeSelf());
}

TEST_F(GameType, MultiplayerSwitchesOnTheRoomAndDropsNoFood) {
    start(0, 3);
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(dino[i]->activeSelf()) << i;
    EXPECT_TRUE(mp->activeSelf());
    EXPECT_FALSE(spOnly->activeSelf());
    // Long enough for the first drop at one second and two more at the longest period: 1 + 2 * 69
    // = 139.
    engine->runSeconds(150);
    EXPECT_TRUE(food().empty());
}

TEST_F(GameType, FoodAfterOneSecondThenAtOneDrawnPeriod) {
    start(1, 0);
    engine->frame();
    auto* t = engine->findObjectOfType<typhry>();
    ASSERT_EQ(t->bodyNaZradlo.size(), 3u);
    EXPECT_EQ(t->bodyNaZradlo[2], points[2]);
    std::vector<double> drops;
    std::size_t seen = 0;
    // Even at the longest period, 300 seconds hold five drops (1 + 4 * 69 = 277), more than the
    // three needed below.
    while (engine->time().time < 300) {
        engine->frame();
        auto f = food();
        if (f.size() > seen) {
            drops.push_back(engine->time().time);
            for (std::size_t i = seen; i < f.size(); ++i) {
                Vec3 p = f[i]->transform().position();
                bool nearPoint = false;
                for (Vec3 q : points) {
                    const float dx = p.x - q.x, dz = p.z - q.z;
                    // A drop is on its point or one unit lower in x, in z or in both, and 1.5
                    // above it: for (10, 0, 0), x is 9 or 10, z is -1 or 0 and y is 1.5.
                    nearPoint |= (dx == -1 || dx == 0) && (dz == -1 || dz == 0) && p.y == q.y + 1.5f;
                }
                EXPECT_TRUE(nearPoint) << p.x << "," << p.y << "," << p.z;
            }
            seen = f.size();
        }
    }
    ASSERT_GE(drops.size(), 3u);
    EXPECT_NEAR(drops[0], 1.0 + 1.0 / 60, 1.5 / 60);
    const double period = drops[1] - drops[0];
    EXPECT_GE(period, 15 - 0.05);
    EXPECT_LE(period, 69 + 0.05);
    // The period is a whole number of seconds, drawn once: later gaps must repeat the first one.
    EXPECT_NEAR(period, std::round(period), 0.05);
    for (std::size_t i = 2; i < drops.size(); ++i) EXPECT_NEAR(drops[i] - drops[i - 1], period, 0.05);
}

}  // namespace
}  // namespace st
