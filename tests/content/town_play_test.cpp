// The towns as a player meets them: from its start, the spider turned to the
// nearest house and lunging at it wrecks it within a few seconds; and its
// camera stays out of the walls when the spider backs against a house, and
// shows the whole spider with the street ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/art/spider_model.h"
#include "content/camera_boom.h"
#include "content/level_file.h"
#include "content/level_scene.h"
#include "content/town_scenes.h"
#include "core/keys/preference_keys.h"
#include "core/kozaskript.h"
#include "platform/engine/engine.h"
#include "platform/kits/virtual_joystick.h"
#include "platform/media/camera.h"
#include "platform/media/media.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "world/Destrukce_domu.h"
#include "level_folder.h"

namespace st {
namespace {

// A quiet engine in `scene`, single-player with `species`, past the countdown.
std::unique_ptr<Engine> playing(const std::string& scene, bool withWidgets, int species = 0, int bestScore = 0) {
    EngineConfig c;
    c.echoLog = false;
    auto engine = std::make_unique<Engine>(std::move(c));
    installMedia(*engine);
    if (withWidgets) installUi(*engine);
    writePref(engine->prefs(), keys::kSingle, 1);
    writePref(engine->prefs(), keys::kSelectedDino, species);
    writePref(engine->prefs(), keys::kSkore, bestScore);
    if (!registerTownScene(*engine, scene, {}, kLevels)) return nullptr;
    engine->loadScene(scene);
    engine->frame();
    engine->runSeconds(3.2);  // the countdown hides the controls
    return engine;
}

class TownPlay : public ::testing::TestWithParam<TownFile> {
protected:
    void SetUp() override {
        level = readLevelFile(kLevels / GetParam().file);
        engine = playing(GetParam().scene, false);
        ASSERT_TRUE(engine);
        spider = engine->find(kLevelSpeciesNames[0]);
        ASSERT_NE(spider, nullptr);
    }

    // The house whose middle is nearest the spider.
    GameObject* nearestHouse() {
        GameObject* best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (GameObject* h : engine->findAllWithTag("Rigid")) {
            float d = distance(h->transform().position(), spider->transform().position());
            if (d < bestDistance) bestDistance = d, best = h;
        }
        return best;
    }
    void face(Vec3 target) {
        Vec3 d = target - spider->transform().position();
        spider->transform().setRotation(Quat::euler(0, std::atan2(d.x, d.z) * kRadToDeg, 0));
    }

    std::unique_ptr<Engine> engine;
    LevelLayout level;
    GameObject* spider = nullptr;
};

TEST_P(TownPlay, TheNearestHouseFallsToTheSpidersLunges) {
    Ref<GameObject> house = nearestHouse();
    ASSERT_TRUE(house);
    EXPECT_LT(distance(house->transform().position(), spider->transform().position()), 25)
        << "a house within a short run of the start";
    auto* creature = spider->getComponent<kozaskript>();
    const double start = engine->time().time;
    while (house && house->getComponent<Destrukce_domu>() && !house->getComponent<Destrukce_domu>()->dead &&
           engine->time().time < start + 15) {
        face(house->transform().position());
        creature->joystick->setScriptedDeflection(1, 0);
        creature->attack();
        engine->frame();
    }
    ASSERT_TRUE(house) << "it fell and was taken away already";
    EXPECT_TRUE(house->getComponent<Destrukce_domu>()->dead) << "the house still stands after 15 s of lunges";
}

TEST_P(TownPlay, TheCameraStaysOutOfAHouseBehindTheSpider) {
    GameObject* house = nearestHouse();
    ASSERT_NE(house, nullptr);
    Camera* eye = Camera::main(*engine);
    ASSERT_NE(eye, nullptr);
    const CameraBoom& boom = *eye->gameObject().getComponent<CameraBoom>();
    const Vec3 backBefore = eye->worldToScreenPoint(spider->transform().position() + Vec3{0, boom.pivotHeight, 0});
    // The spider backs onto the house's wall: it looks away from the house.
    const Bounds walls = house->transform().child(0)->gameObject().getComponent<BoxCollider>()->bounds();
    Vec3 away = spider->transform().position() - house->transform().position();
    away.y = 0;
    away = away.normalized();
    // Just outside the wall box on the spider's side.
    Vec3 p = house->transform().position();
    float reach = 0;
    while (walls.contains(p + away * reach) && reach < 60) reach += 0.1f;
    spider->transform().setPosition(Vec3{p.x, 1.05f, p.z} + away * (reach + 1.0f));
    face(spider->transform().position() + away);
    engine->frame();
    EXPECT_FALSE(walls.contains(eye->transform().position())) << "the camera is inside the house";
    EXPECT_LT(boom.reach(), 1) << "it came in";
    // Coming in along its line keeps the spider's back where it was in the picture.
    const Vec3 back = eye->worldToScreenPoint(spider->transform().position() + Vec3{0, boom.pivotHeight, 0});
    EXPECT_NEAR(back.x, backBefore.x, 1);
    EXPECT_NEAR(back.y, backBefore.y, 1);
}

INSTANTIATE_TEST_SUITE_P(EveryTown, TownPlay, ::testing::ValuesIn(kTownFiles), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.scene))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

}  // namespace
}  // namespace st

namespace st {
namespace {

class TouchPlay : public ::testing::Test {
protected:
    void SetUp() override {
        engine = playing("Hra", true);
        ASSERT_TRUE(engine);
        spider = engine->find(kLevelSpeciesNames[0])->getComponent<kozaskript>();
        attack = engine->find(std::string("UI ") + kLevelSpeciesNames[0] + "/AttackButton");
        ASSERT_NE(attack, nullptr);
    }
    std::unique_ptr<Engine> engine;
    kozaskript* spider = nullptr;
    GameObject* attack = nullptr;
};

TEST_F(TouchPlay, OneFingerSteersWhileAnotherAttacks) {
    VirtualJoystick& stick = *spider->joystick;
    const ScreenRect pad = stick.padRect();
    const Rect button = screenRectOf(*attack);
    Input& in = engine->input();
    in.touchDown(1, pad.x + pad.width / 2, pad.y + pad.height / 2);
    engine->frame();
    in.touchMove(1, pad.x + pad.width / 2, pad.y);  // full forward
    in.touchDown(2, button.x + button.width / 2, button.y + button.height / 2);
    engine->frame();
    in.touchUp(2, button.x + button.width / 2, button.y + button.height / 2);
    engine->frame();
    EXPECT_TRUE(spider->attackk) << "the second finger's tap attacked";
    EXPECT_GT(stick.forward().deflection(), 0.9f) << "while the first still steers";
    EXPECT_TRUE(spider->hejbeSe);
}

TEST_F(TouchPlay, TheControlsHideWhileAGamepadPlaysAndComeBackAtATouch) {
    auto shown = [&] { return attack->getComponent<Sprite>()->enabled(); };
    EXPECT_TRUE(shown());
    engine->input().gamepadUsed();
    engine->frame();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(attack->activeInHierarchy()) << "hidden from sight only: the game's own switching is left alone";
    engine->input().touchDown(5, 10, 10);
    engine->frame();
    EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace st

namespace st {
namespace {

// The spider's legs: still when it stands, stepping quicker the faster it
// goes, the front pair raised while it attacks.
TEST(SpiderGaitInPlay, LegsFollowTheSpeedAndTheAttack) {
    auto engine = playing("Hra", false);
    ASSERT_TRUE(engine);
    GameObject* spider = engine->find(kLevelSpeciesNames[0]);
    auto* gait = spider->getComponent<SpiderGait>();
    ASSERT_NE(gait, nullptr);
    Transform* frontLeg = spider->transform().find("Model/Leg0");
    Transform* hindLeg = spider->transform().find("Model/Leg3");
    ASSERT_TRUE(frontLeg && hindLeg);
    auto swingOver = [&](float speed, float seconds) {
        // How far the hind leg turns, in all, while the spider goes at `speed`.
        float turned = 0;
        Quat last = hindLeg->localRotation();
        for (double end = engine->time().time + seconds; engine->time().time < end;) {
            spider->transform().setPosition(spider->transform().position() +
                                            Vec3{0, 0, -speed * engine->time().deltaTime});  // back down the street
            engine->frame();
            turned += angleBetween(last, hindLeg->localRotation());
            last = hindLeg->localRotation();
        }
        return turned;
    };
    const float standing = swingOver(0, 1);
    const float walking = swingOver(4, 1);
    const float running = swingOver(12, 1);
    EXPECT_LT(standing, 1) << "degrees a standing spider's leg moves in a second";
    EXPECT_GT(walking, 30);
    EXPECT_GT(running, walking * 1.5f);
    EXPECT_NEAR(gait->speed(), 12, 1);

    swingOver(0, 1);  // comes to rest
    const Quat before = frontLeg->localRotation();
    spider->getComponent<kozaskript>()->attack();
    engine->runSeconds(0.3);
    EXPECT_TRUE(gait->attacking());
    EXPECT_GT(angleBetween(before, frontLeg->localRotation()), 35) << "the front legs go up for the attack";
}

// The game-over panel shows the best score, as ever, and under it what this
// run made, marked when it beat the best the level started with.
TEST(GameOverPanel, TellsThisRunsTotalBesideTheBest) {
    struct Case {
        int bestBefore, total;
        const char* best;
        const char* run;
    } cases[] = {
        {0, 640, "SCORE 640", "NEW BEST! THIS RUN 640"},
        {900, 640, "SCORE 900", "THIS RUN 640"},
        {640, 640, "SCORE 640", "THIS RUN 640"},  // a tie is no new best
        {0, 0, "SCORE 0", "THIS RUN 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        auto engine = playing("Hra", true, 0, c.bestBefore);
        ASSERT_TRUE(engine);
        auto* k = engine->find(kLevelSpeciesNames[0])->getComponent<kozaskript>();
        GameObject* panel = k->konecHry[0].get();
        ASSERT_TRUE(panel);
        EXPECT_FALSE(panel->activeSelf());
        k->konecnySkore = c.total;
        k->timer = 0.5f;
        engine->runSeconds(1);
        ASSERT_TRUE(panel->activeSelf());
        EXPECT_EQ(k->konecHry[1]->getComponent<Label>()->text(), c.best);
        Transform* runLine = panel->transform().find("ThisRun");
        ASSERT_TRUE(runLine);
        EXPECT_EQ(runLine->gameObject().getComponent<Label>()->text(), c.run);
    }
}

}  // namespace
}  // namespace st

namespace st {
namespace {

// Where a world point shows, in pixels from the screen's top-left.
Vec2 onScreen(const Camera& camera, Vec3 world) {
    const Vec3 p = camera.worldToScreenPoint(world);
    return {p.x, camera.engine().settings().screenHeight - p.y};
}

bool overlap(const Rect& a, const Rect& b) { return !a.intersect(b).empty(); }

// The player sees all of their spider, clear of the stick and the attack
// button, and the street ahead above it: every species (they differ in
// size) at a desktop's and a phone's shape.
TEST(SpiderFraming, EverySpeciesIsWhollyInViewWithTheStreetAheadAboveIt) {
    struct Screen {
        int width, height;
    } screens[] = {{1280, 720}, {2400, 1080}};
    for (int species = 0; species < 8; ++species) {
        auto engine = playing("Hra", true, species);
        ASSERT_TRUE(engine);
        GameObject* spider = engine->find(kLevelSpeciesNames[species]);
        ASSERT_TRUE(spider && spider->activeInHierarchy());
        auto* k = spider->getComponent<kozaskript>();
        for (const Screen& screen : screens) {
            SCOPED_TRACE("species " + std::to_string(species) + " at " + std::to_string(screen.width) + " x " +
                         std::to_string(screen.height));
            engine->settings().screenWidth = screen.width;
            engine->settings().screenHeight = screen.height;
            engine->frame();
            const Camera& camera = *Camera::main(*engine);
            ASSERT_FLOAT_EQ(camera.gameObject().getComponent<CameraBoom>()->reach(), 1) << "nothing in the way here";

            // The box on screen around every corner of every part of the spider.
            float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
            for (const MeshRenderer* part : spider->getComponentsInChildren<MeshRenderer>()) {
                const Bounds b = part->worldBounds();
                for (int corner = 0; corner < 8; ++corner) {
                    const Vec3 c{corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                                 corner & 4 ? b.max().z : b.min().z};
                    ASSERT_GT(camera.worldToScreenPoint(c).z, camera.nearClipPlane);
                    const Vec2 p = onScreen(camera, c);
                    left = std::min(left, p.x), right = std::max(right, p.x);
                    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
                }
            }
            const Rect drawn{left, top, right - left, bottom - top};
            EXPECT_GE(drawn.x, 0);
            EXPECT_LE(drawn.xMax(), screen.width);
            EXPECT_GE(drawn.y, 0);
            EXPECT_LE(drawn.yMax(), screen.height) << "the spider is cut off at the bottom";
            EXPECT_GT(drawn.y, screen.height * 0.4f) << "the spider stands low, the street above it";
            EXPECT_GT(drawn.height, screen.height * 0.12f) << "large enough to make out";
            const ScreenRect pad = k->joystick->padRect();
            EXPECT_FALSE(overlap(drawn, {pad.x, pad.y, pad.width, pad.height})) << "under the stick";
            GameObject* attack = engine->find(std::string("UI ") + kLevelSpeciesNames[species] + "/AttackButton");
            ASSERT_NE(attack, nullptr);
            EXPECT_FALSE(overlap(drawn, screenRectOf(*attack))) << "under the attack button";

            // The street 25 m ahead shows above the spider.
            const Vec3 ahead = spider->transform().position() + spider->transform().forward() * 25.0f - Vec3{0, 1.05f, 0};
            const Vec2 street = onScreen(camera, ahead);
            EXPECT_GT(street.y, screen.height * 0.2f);
            EXPECT_LT(street.y, drawn.y);
        }
    }
}

}  // namespace
}  // namespace st
