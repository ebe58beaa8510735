/*
 * Drives the advertising manager through scene loads on simulated time and counts what a recording
 * service was asked to show. Loading a level leads to one advertisement about half a second later,
 * which sets the manager's reklama flag for 30 seconds; while it is set, neither a level load nor
 * a pause shows another. The watch button goes past that flag. The manager survives scene changes,
 * so the flag and its clock carry over from one load to the next.
 */
#include "monetization/AdmobScript.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/keys/preference_keys.h"
#include "monetization/UnityAdsPlay.h"
#include "platform/ads/recording_video_ads.h"
#include "platform/engine/engine.h"
#include "settings/build_settings.h"

namespace st {
namespace {

// A menu that carries the advertising manager (on a child of its root, so a
// copy has a root to remove), and two plain level scenes.
class AdvertisingManager : public ::testing::Test {
protected:
    AdvertisingManager() {
        EngineConfig config;
        config.echoLog = false;
        config.keptLogLines = 1000;  // the test reads the log
        engine = std::make_unique<Engine>(std::move(config));
        // The engine owns the service; the test keeps a plain pointer to read its counters, valid
        // as long as the engine lives.
        ads = &engine->addSystem(std::make_unique<RecordingVideoAds>(&engine->log()));
        engine->sceneRegistry().add("menu", [](Scene& s) {
            GameObject& root = s.createObject("Monetization");
            s.createObject("Ads", &root).addComponent<AdmobScript>();
            s.createObject("WatchButton").addComponent<UnityAdsPlay>();
        });
        for (const char* level : {"Hra", "Hra 2"}) engine->sceneRegistry().add(level, [](Scene& s) {
            s.createObject("Town");
        });
    }

    void load(const std::string& scene) { engine->loadScene(scene); }
    AdmobScript* manager() { return AdmobScript::Instance(*engine); }

    std::unique_ptr<Engine> engine;
    RecordingVideoAds* ads = nullptr;
};

TEST_F(AdvertisingManager, MenuLevelMenuLevelWithinTheCooldownShowsOneAdvertisementAfterTheFirstLevel) {
    load("menu");
    engine->runSeconds(2);
    EXPECT_EQ(ads->shows(), 0);  // the main menu never shows one

    load("Hra");
    // The advertisement is due 0.5 s after the level loads: 0.45 s is too early, and the next 0.1
    // s passes the mark.
    engine->runSeconds(0.45);
    EXPECT_EQ(ads->shows(), 0);
    engine->runSeconds(0.1);
    EXPECT_EQ(ads->shows(), 1);
    EXPECT_TRUE(manager()->reklama);

    engine->runSeconds(5);
    load("menu");
    engine->runSeconds(5);
    load("Hra 2");
    // About 20.5 s since the first level was loaded, so its cooldown still holds back the
    // advertisement of this second level.
    engine->runSeconds(10);
    EXPECT_EQ(ads->shows(), 1);

    // Once the cooldown is over, the next level load shows again.
    engine->runSeconds(10);
    EXPECT_FALSE(manager()->reklama);
    load("Hra");
    engine->runSeconds(0.6);
    EXPECT_EQ(ads->shows(), 2);
}

TEST_F(AdvertisingManager, APauseSoonAfterTheLevelAdvertisementShowsNothing) {
    load("menu");
    load("Hra");
    engine->runSeconds(1);
    ASSERT_EQ(ads->shows(), 1);
    // What the creature finds and calls on its first pause.
    InterstitialAds* found = engine->findObjectOfType<InterstitialAds>();
    ASSERT_EQ(found, manager());
    // The advertisement came at 0.5 s, so the cooldown ends at 30.5 s. The pause at 29 s shows
    // nothing, the one at 31 s does.
    engine->runSeconds(28);
    found->showInterstitialAd();
    EXPECT_EQ(ads->shows(), 1);
    engine->runSeconds(2);
    found->showInterstitialAd();
    EXPECT_EQ(ads->shows(), 2);
}

TEST_F(AdvertisingManager, ACopyInALaterSceneRemovesItsOwnRootAndLeavesTheFirstAlone) {
    load("menu");
    AdmobScript* first = manager();
    ASSERT_TRUE(first);
    load("Hra");
    engine->runSeconds(1);
    ASSERT_TRUE(first->reklama);

    load("menu");
    // The copy's removal needs a frame to take effect before the scene is searched.
    engine->frame();
    EXPECT_EQ(engine->log().count("Destroy"), 1);
    EXPECT_EQ(engine->activeScene().find("Monetization"), nullptr);
    EXPECT_NE(engine->keptScene().find("Monetization"), nullptr);
    EXPECT_EQ(engine->findObjectsOfType<AdmobScript>().size(), 1u);
    EXPECT_EQ(manager(), first);
    // The first instance still cools down, on its own 30 s clock.
    EXPECT_TRUE(first->reklama);
    // Reaches about 29.5 s after the level was loaded, just short of the end at 30.5 s. If the
    // copy had restarted the clock, the flag would still be set after the following second.
    engine->runSeconds(28.5);
    EXPECT_TRUE(first->reklama);
    engine->runSeconds(1);
    EXPECT_FALSE(first->reklama);
    EXPECT_EQ(ads->initializations().size(), 1u);
}

TEST_F(AdvertisingManager, InitializesTheServiceOnceWithTheGamesIdentifier) {
    load("menu");
    load("Hra");
    load("menu");
    ASSERT_EQ(ads->initializations().size(), 1u);
    EXPECT_EQ(ads->initializations()[0], build::kVideoAdGameId);
    EXPECT_TRUE(ads->isInitialized());
}

TEST_F(AdvertisingManager, TheButtonsAdvertisementIgnoresTheCooldown) {
    load("menu");
    load("Hra");
    engine->runSeconds(1);
    ASSERT_TRUE(manager()->reklama);
    load("menu");
    engine->findObjectOfType<UnityAdsPlay>()->reklamka();
    // One from the level and one from the button, although the cooldown was running.
    EXPECT_EQ(ads->shows(), 2);
    // It starts no cooldown of its own either.
    engine->runSeconds(30);
    EXPECT_FALSE(manager()->reklama);
    engine->findObjectOfType<UnityAdsPlay>()->reklamka();
    EXPECT_EQ(ads->shows(), 3);
}

// Whatever keeps an advertisement from showing also keeps the cooldown off,
// so the next chance is not lost.
TEST_F(AdvertisingManager, NothingToShowMeansNoAdvertisementAndNoCooldown) {
    // Each case gets an engine of its own, so no consent, cooldown or kept manager passes from one
    // to the next.
    struct Case {
        const char* what;
        bool supported;
        bool ready;
        int consentAds;  // -1: never asked
        bool withService = true;
    };
    const Case cases[] = {
        {"unsupported", false, true, -1},
        {"nothing ready", true, false, -1},
        {"consent refused", true, true, 0},
        {"no service", true, true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineConfig config;
        config.echoLog = false;
        config.keptLogLines = 1000;  // the test reads the log
        Engine e(std::move(config));
        RecordingVideoAds* service = nullptr;
        if (c.withService) {
            service = &e.addSystem(std::make_unique<RecordingVideoAds>());
            service->setSupported(c.supported);
            service->setReady(c.ready);
        }
        // A negative value leaves the key unwritten, which differs from a stored 0: never asked
        // allows advertisements, refused does not.
        if (c.consentAds >= 0) writePref(e.prefs(), keys::kConsentAds, c.consentAds);
        e.sceneRegistry().add("Hra", [](Scene& s) {
            s.createObject("Ads").addComponent<AdmobScript>();
            s.createObject("WatchButton").addComponent<UnityAdsPlay>();
        });
        e.loadScene("Hra");
        // Long enough for the automatic attempt at 0.5 s. The pause's call and the button's call
        // follow, so all three ways are tried in each case.
        e.runSeconds(1);
        AdmobScript* manager = AdmobScript::Instance(e);
        ASSERT_TRUE(manager);
        manager->showInterstitialAd();
        e.findObjectOfType<UnityAdsPlay>()->reklamka();
        EXPECT_FALSE(manager->reklama);
        if (service) {
            EXPECT_EQ(service->shows(), 0);
            // Only missing support prevents the initialization. A refused consent stops the
            // showing but not the start of the service.
            EXPECT_EQ(service->initializations().size(), c.supported ? 1u : 0u);
        }
    }
}

TEST_F(AdvertisingManager, ConsentGivenOrNeverAskedShows) {
    for (int consent : {-1, 1}) {
        SCOPED_TRACE(consent);
        if (consent >= 0) writePref(engine->prefs(), keys::kConsentAds, consent);
        load("menu");
        load("Hra");
        // Outlasts the 0.5 s delay and the 30 s cooldown, so the second pass starts with the flag
        // cleared. Each pass then adds one advertisement, which makes the 2 expected below.
        engine->runSeconds(31);
    }
    EXPECT_EQ(ads->shows(), 2);
}

}  // namespace
}  // namespace st
