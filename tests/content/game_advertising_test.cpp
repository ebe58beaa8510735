// The game's own scenes carry the advertising manager from the first scene
// on, the six-game panel on the loading screen, the rotator and the
// advertisement button on the menu's title screen.
#include <gtest/gtest.h>

#include "content/game_scenes.h"
#include "content/headless_systems.h"
#include "core/keys/preference_keys.h"
#include "monetization/AdmobScript.h"
#include "monetization/Poutac.h"
#include "monetization/Poutac1.h"
#include "platform/ads/recording_video_ads.h"
#include "platform/engine/engine.h"
#include "platform/ui/widget_driver.h"

namespace st {
namespace {

class GameAdvertising : public ::testing::Test {
protected:
    GameAdvertising() {
        EngineConfig config;
        config.echoLog = false;
        config.keptLogLines = 1000;
        engine = std::make_unique<Engine>(std::move(config));
        installHeadlessSystems(*engine);
        registerGameScenes(*engine);
        ads = engine->findSystem<RecordingVideoAds>();
    }
    bool runUntilScene(const std::string& name, double seconds) {
        for (int i = 0; i < seconds * 60 && engine->activeScene().name() != name; ++i) engine->frame();
        return engine->activeScene().name() == name;
    }

    std::unique_ptr<Engine> engine;
    RecordingVideoAds* ads = nullptr;
};

TEST_F(GameAdvertising, FromTheLoadingScreenToALevelAndItsFirstPause) {
    ASSERT_TRUE(ads);
    engine->loadScene("loading");
    ASSERT_TRUE(engine->findObjectOfType<Poutac1>());
    ASSERT_TRUE(runUntilScene("menu", 10));
    // The loading screen's own advertisement came and went with it.
    engine->runSeconds(1);
    EXPECT_EQ(ads->shows(), 1);
    AdmobScript* manager = AdmobScript::Instance(*engine);
    ASSERT_TRUE(manager);
    EXPECT_EQ(ads->initializations().size(), 1u);

    // The menu's title screen: a promotion panel and the advertisement button.
    ASSERT_TRUE(engine->findObjectOfType<Poutac>());
    WidgetDriver widgets(*engine);
    ASSERT_TRUE(widgets.click("WatchAdButton"));
    EXPECT_EQ(ads->shows(), 2) << "the button ignores the manager's cooldown";

    engine->runSeconds(30);
    ASSERT_TRUE(widgets.click("PlayButton"));
    engine->runSeconds(2.5);
    ASSERT_TRUE(widgets.click("Level1"));
    ASSERT_TRUE(runUntilScene("Hra", 20));
    engine->runSeconds(0.6);
    EXPECT_EQ(ads->shows(), 3);

    // The first pause asks, inside the cooldown: nothing more.
    engine->input().tap(Key::Escape);
    engine->frame();
    EXPECT_FLOAT_EQ(engine->timeScale(), 0);
    EXPECT_EQ(ads->shows(), 3);
    EXPECT_EQ(engine->findObjectsOfType<AdmobScript>().size(), 1u);
}

}  // namespace
}  // namespace st
