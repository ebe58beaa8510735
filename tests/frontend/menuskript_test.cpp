// The main menu: first-run defaults, what it shows at start, the settings,
// the title and selection views, the species and their requirements, the
// level buttons, the options and consent windows, the links.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "menu_fixture.h"

namespace st::test {
namespace {

// Turns the store into one map so that a test can compare it whole. The prefix keeps the type in
// the comparison: an Int 1 becomes "i:1" and a Float 1 becomes "f:1.000000", because
// std::to_string prints six decimals.
std::map<std::string, std::string> storedKeys(const PreferenceStore& prefs) {
    std::map<std::string, std::string> out;
    for (const PrefEntry& e : prefs.entries()) {
        switch (e.type) {
            case PrefType::Int: out[e.key] = "i:" + std::to_string(e.intValue); break;
            case PrefType::Float: out[e.key] = "f:" + std::to_string(e.floatValue); break;
            case PrefType::String: out[e.key] = "s:" + e.stringValue; break;
        }
    }
    return out;
}

TEST_F(MenuTest, AFirstRunStoresTheDefaultsAndAppliesThem) {
    // A level that the defaults do not lead to, so the 1 expected below can only come from the
    // stored quality of 0 being applied to the engine.
    engine->settings().qualityLevel = 3;
    startMenu();
    const std::map<std::string, std::string> expected = {
        {"SetSoundVolume", "f:1.000000"}, {"ad", "i:0"},     {"showToast", "i:0"},        {"remindValue", "i:0"},
        {"skore", "i:0"},                 {"SetQualityLevel", "f:0.000000"}, {"level", "i:1"}, {"xp", "f:0.000000"},
        {"selectedDino", "i:0"},          {"single", "i:1"}, {"language", "i:0"},
    };
    // The whole store is compared, so an extra key, a missing key or a key of another type fails
    // just as a wrong value does.
    EXPECT_EQ(storedKeys(prefs()), expected);
    EXPECT_EQ(rig.levelLabel->text(), "LEVEL: 1");
    EXPECT_EQ(rig.bestLabel->text(), "scene text");
    EXPECT_EQ(engine->settings().qualityLevel, 1);
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 1);
    EXPECT_TRUE(screen->neverSleep());
}

TEST_F(MenuTest, ALaterRunKeepsWhatIsStoredAndShowsIt) {
    // The tests that write preferences before startMenu() write this key too, and their values
    // then survive the start: the level stays 3 here, where a first run stores 1.
    writePref(prefs(), keys::kAd, 0);
    writePref(prefs(), keys::kSkore, 1234567);
    writePref(prefs(), keys::kLevel, 3);
    writePref(prefs(), keys::kXp, 0.45f);
    writePref(prefs(), keys::kSetQualityLevel, 0.75f);
    writePref(prefs(), keys::kSetSoundVolume, 0.4f);
    writePref(prefs(), keys::kSingle, 0);
    writePref(prefs(), keys::kSelectedDino, 5);
    writePref(prefs(), keys::kLanguage, 2);
    startMenu();
    EXPECT_EQ(pref(keys::kSkore), 1234567);
    EXPECT_EQ(pref(keys::kLevel), 3);
    EXPECT_FLOAT_EQ(pref(keys::kXp), 0.45f);
    EXPECT_EQ(pref(keys::kSingle), 0);
    EXPECT_EQ(pref(keys::kSelectedDino), 5);
    EXPECT_EQ(pref(keys::kLanguage), 0) << "English at every start";
    EXPECT_FALSE(hasPref(prefs(), keys::kShowToast)) << "only a first run writes it";
    EXPECT_EQ(rig.bestLabel->text(), "BEST SCORE: 1,234,567");
    EXPECT_EQ(rig.levelLabel->text(), "LEVEL: 3");
    EXPECT_FLOAT_EQ(rig.xp->value(), 0.45f);
    EXPECT_FLOAT_EQ(rig.quality->value(), 0.75f);
    // The quality steps are a quarter apart and start at level 1, so 0.75 is the fourth step and
    // gives level 4.
    EXPECT_EQ(engine->settings().qualityLevel, 4);
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 0.4f);
    EXPECT_FLOAT_EQ(pref(keys::kSetSoundVolume), 0.4f);
}

TEST_F(MenuTest, AStoreThatLostOnlySingleGetsItBackAsSinglePlayer) {
    writePref(prefs(), keys::kAd, 0);
    writePref(prefs(), keys::kLevel, 4);
    startMenu();
    // A missing mode is filled in on its own. The level checked next stays 4, so the repair does
    // not run the other first-run defaults over the store.
    EXPECT_EQ(pref(keys::kSingle), 1);
    EXPECT_EQ(pref(keys::kLevel), 4);
}

TEST_F(MenuTest, TheMenuRunsAgainAfterAPausedLevel) {
    engine->setTimeScale(0);  // a level left from its pause menu
    startMenu();
    // The time scale belongs to the engine and outlives the level that set it, so the menu has to
    // put it back to 1 itself.
    EXPECT_FLOAT_EQ(engine->timeScale(), 1);
}

TEST_F(MenuTest, WithoutABestScoreItsLabelAndSectionStayAsTheSceneHasThem) {
    startMenu();
    rig.menu->Play();
    // Just past the two seconds of the camera's move, when the selection view has been switched
    // on.
    engine->runSeconds(2.1);
    EXPECT_TRUE(rig.sekce[5]->activeSelf());
    EXPECT_FALSE(rig.sekce[6]->activeSelf());
    // Browsing sets the sections again for the species it lands on, which is a second way for
    // section 6 to appear. Without a best score it has to stay hidden on this path too.
    rig.menu->next();
    rig.menu->prev();
    EXPECT_FALSE(rig.sekce[6]->activeSelf());
    EXPECT_EQ(rig.bestLabel->text(), "scene text");
}

TEST_F(MenuTest, PlayMovesTheCameraOnceAndShowsTheSelectionTwoSecondsLater) {
    writePref(prefs(), keys::kAd, 0);
    writePref(prefs(), keys::kSkore, 50);
    startMenu();
    // Differs from the 0 that Play() stores, so the checks below can tell the stored choice from
    // the species on show.
    rig.menu->indexDynosaura = 3;
    rig.menu->Play();
    // False for as long as the camera moves. Presses that arrive in that time must not start a
    // second move.
    EXPECT_FALSE(rig.menu->hra);
    EXPECT_FALSE(rig.sekce[0]->activeSelf());
    EXPECT_EQ(pref(keys::kSelectedDino), 0) << "stored even though species 3 is shown";
    EXPECT_EQ(rig.menu->indexDynosaura, 3);
    EXPECT_TRUE(rig.camera->isPlaying("MenuKamera"));

    engine->runSeconds(1);
    // The second press within the transition still stores the mode and hides the best-score part.
    writePref(prefs(), keys::kSingle, 0);
    // Undoes by hand what the first press did, together with the mode written above, so that the
    // effects of the second press can be seen.
    rig.sekce[6]->setActive(true);
    rig.menu->Play();
    EXPECT_EQ(pref(keys::kSingle), 1);
    EXPECT_FALSE(rig.sekce[6]->activeSelf());
    EXPECT_EQ(rig.camera->countPlays("MenuKamera"), 1);

    // Now 1.9 s after the first press and 0.9 s after the second. The next step reaches 2.1 s,
    // where the view must appear; a wait restarted by the second press would last until 3 s.
    engine->runSeconds(0.9);
    EXPECT_FALSE(rig.sekce[1]->activeSelf()) << "2 s after the first press, not yet";
    engine->runSeconds(0.2);
    EXPECT_TRUE(rig.menu->hra);
    // Sections 1 to 6 make up the selection view. Section 6 is among them because a best score of
    // 50 is stored; 0 belongs to the title and 7 appears when a level button is pressed.
    EXPECT_EQ(shown(rig.sekce), (std::vector<bool>{false, true, true, true, true, true, true, false}));
}

TEST_F(MenuTest, MultiplayerAndBackToTheTitle) {
    startMenu();
    rig.menu->playMP();
    EXPECT_EQ(pref(keys::kSingle), 0);
    rig.menu->back();  // ignored while the camera moves
    EXPECT_EQ(rig.camera->countPlays("MenuKamera2"), 0);
    engine->runSeconds(2.1);
    rig.menu->back();
    EXPECT_TRUE(rig.camera->isPlaying("MenuKamera2"));
    // Nothing is shown while the camera travels back. The title's section 0 returns only when the
    // move is over.
    EXPECT_EQ(shown(rig.sekce), (std::vector<bool>(8, false)));
    rig.menu->Play();  // ignored while the camera moves back
    // The one play counted is the one that playMP() started, so the Play() above added none.
    EXPECT_EQ(rig.camera->countPlays("MenuKamera"), 1);
    engine->runSeconds(2.1);
    EXPECT_TRUE(rig.menu->hra);
    EXPECT_EQ(shown(rig.sekce), (std::vector<bool>{true, false, false, false, false, false, false, false}));
}

// Each case sets its own starting index, so the order of the cases does not matter. The first two
// cross the ends of the range: forward from 7 gives 0, and back from 0 gives 7. The index, the
// visible model, the name and the stored choice must agree after each step.
TEST_F(MenuTest, BrowsingWrapsAroundTheEightSpecies) {
    struct Case {
        int from;
        bool forward;
        int to;
        const char* name;
    } cases[] = {{7, true, 0, "ARANEUS"}, {0, false, 7, "BLACK WIDOW"}, {3, true, 4, "SKULL SPIDER"},
                 {5, false, 4, "SKULL SPIDER"}};
    writePref(prefs(), keys::kAd, 0);
    writePref(prefs(), keys::kLevel, 10);
    startMenu();
    for (const Case& c : cases) {
        rig.menu->indexDynosaura = c.from;
        // The conditional is used only to choose the call; its value is dropped.
        c.forward ? rig.menu->next() : rig.menu->prev();
        EXPECT_EQ(rig.menu->indexDynosaura, c.to) << c.from;
        EXPECT_EQ(shownModel(), c.to) << c.from;
        EXPECT_EQ(rig.nameLabel->text(), c.name);
        EXPECT_EQ(pref(keys::kSelectedDino), c.to);
    }
}

// Level 3 lies on the border. Species 3 asks for exactly 3 and is open, species 4 asks for 4 and
// is locked, so an equal level is enough. A best score is stored because section 6 would stay
// hidden without one, and its return on the way back could not be checked.
TEST_F(MenuTest, ALockedSpeciesShowsItsLevelAndHidesTheLevelButtons) {
    writePref(prefs(), keys::kAd, 0);
    writePref(prefs(), keys::kLevel, 3);
    writePref(prefs(), keys::kSkore, 900);
    startMenu();
    rig.menu->indexDynosaura = 3;
    rig.menu->next();  // species 4 needs level 4
    EXPECT_TRUE(rig.levelReqq->activeSelf());
    EXPECT_EQ(rig.reqLabel->text(), "LEVEL REQ: 4");
    EXPECT_FALSE(rig.sekce[5]->activeSelf());
    EXPECT_FALSE(rig.sekce[6]->activeSelf());
    EXPECT_EQ(pref(keys::kSelectedDino), 4) << "stored also when locked";
    EXPECT_EQ(shownModel(), 4);

    rig.menu->prev();  // species 3 needs level 3
    EXPECT_FALSE(rig.levelReqq->activeSelf());
    EXPECT_TRUE(rig.sekce[5]->activeSelf());
    EXPECT_TRUE(rig.sekce[6]->activeSelf());
    EXPECT_EQ(pref(keys::kSelectedDino), 3);
}

TEST_F(MenuTest, QualityStepsSetTheEngineLevelAndOtherValuesLeaveIt) {
    // No quality step maps to 0, so finding it after the call means that the engine's level was
    // not written.
    constexpr int kUntouched = 0;
    struct Case {
        float value;
        int level;
    } cases[] = {{0, 1}, {0.25f, 2}, {0.5f, 3}, {0.75f, 4}, {1, 5}, {0.3f, kUntouched}, {0.76f, kUntouched}};
    startMenu();
    for (const Case& c : cases) {
        engine->settings().qualityLevel = kUntouched;
        // Moves the slider without telling its listeners, so that the direct call on the next line
        // is what does the work.
        rig.quality->setValueWithoutNotify(c.value);
        rig.menu->QualityLevelSlider();
        EXPECT_EQ(engine->settings().qualityLevel, c.level) << c.value;
        // The value is stored even when it matches no step: 0.3 leaves the engine's level alone
        // but is still written.
        EXPECT_FLOAT_EQ(pref(keys::kSetQualityLevel), c.value);
    }
}

TEST_F(MenuTest, TheVolumeSliderSetsTheListenerAndIsStored) {
    startMenu();
    // Unlike the quality test, this goes through the slider's own notification, so it also checks
    // that the menu is connected to the slider.
    rig.volume->setValue(0.3f);
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 0.3f);
    EXPECT_FLOAT_EQ(pref(keys::kSetSoundVolume), 0.3f);
}

// The buttons stand in the same order as kLevelScenes, so button i must load scene i. No mode is
// chosen first: the default store holds single player.
TEST_F(MenuTest, LevelButtonsLoadTheirTownInSinglePlayer) {
    void (menuskript::*buttons[])() = {&menuskript::nacistHru,  &menuskript::nacistHru2, &menuskript::nacistHru3,
                                       &menuskript::nacistHru4, &menuskript::nacistHru5, &menuskript::nacistHru6};
    for (int i = 0; i < 6; ++i) {
        // The previous pass ended in a level scene, so each pass needs a menu of its own.
        startMenu();
        std::invoke(buttons[i], *rig.menu);  // GCC 12 with UBSan miscompiles (menu->*button)() here
        // Section 7 is checked before any frame runs, since it has to be visible from the press
        // until the level replaces the menu.
        EXPECT_TRUE(rig.sekce[7]->activeSelf());
        engine->runFrames(2);
        EXPECT_EQ(engine->activeScene().name(), kLevelScenes[i]);
    }
}

TEST_F(MenuTest, InMultiplayerALevelButtonLoadsNoLevel) {
    startMenu();
    rig.menu->playMP();
    rig.menu->nacistHru2();
    // One frame more than the single-player test allows for a load, so a level that was wrongly
    // requested would have appeared by now.
    engine->runFrames(3);
    EXPECT_EQ(engine->activeScene().name(), "menu");
    EXPECT_FALSE(rig.sekce[7]->activeSelf());
}

// The steps share one menu, and each starts from the windows the last one left, so their order
// matters. "Back" closes the root but leaves consent window 3 open, which is why the next
// "EnableOptions" still shows it. "No" closes the root and both consent windows but not the page:
// its flag stays true in the eighth step. "Bogus" and "back" change nothing.
TEST_F(MenuTest, OptionsAndConsentWindowsOpenAndClose) {
    struct Step {
        const char* name;
        std::vector<bool> windows;  // 0 root, 1 page, 2 and 3 consent, 4 and 5 untouched, 6 and 7 menu items
    } steps[] = {
        {"EnableOptions", {true, true, false, false, true, true, false, false}},
        {"Luminati", {true, false, true, false, true, true, false, false}},
        {"No", {false, false, false, false, true, true, true, true}},
        {"EnableOptions", {true, true, false, false, true, true, false, false}},
        {"Reklamy", {true, false, false, true, true, true, false, false}},
        {"Back", {false, false, false, true, true, true, true, true}},
        {"EnableOptions", {true, true, false, true, true, true, false, false}},
        {"No", {false, true, false, false, true, true, true, true}},
        {"Bogus", {false, true, false, false, true, true, true, true}},
        {"back", {false, true, false, false, true, true, true, true}},
        {"", {false, true, false, false, true, true, true, true}},
    };
    startMenu();
    for (const Step& s : steps) {
        rig.menu->Options(s.name);
        EXPECT_EQ(shown(rig.windows), s.windows) << s.name;
    }
    EXPECT_FALSE(hasPref(prefs(), keys::kConsentLuminati)) << "no answer without a yes";
    EXPECT_FALSE(hasPref(prefs(), keys::kConsentAds));
}

// A yes sets its own consent to 1 and the other to 0. The three cases go from 1, 0 to 0, 1 and
// back to 1, 0, so each answer is seen replacing the opposite one.
TEST_F(MenuTest, YesInAConsentWindowIsRememberedAndClosesTheOptions) {
    startMenu();
    struct Case {
        const char* window;
        const char* yes;
        int luminati, ads;
    } cases[] = {{"Luminati", "LuminatiWindow_Yes", 1, 0},
                 {"Reklamy", "EnableAdsWindow_Yes", 0, 1},
                 {"Luminati", "LuminatiWindow_Yes", 1, 0}};
    for (const Case& c : cases) {
        rig.menu->Options("EnableOptions");
        rig.menu->Options(c.window);
        rig.menu->Options(c.yes);
        EXPECT_EQ(pref(keys::kConsentLuminati), c.luminati) << c.yes;
        EXPECT_EQ(pref(keys::kConsentAds), c.ads) << c.yes;
        // The consent window had taken the page's place, so the page stays hidden too.
        EXPECT_EQ(shown(rig.windows), (std::vector<bool>{false, false, false, false, true, true, true, true}));
    }
    // An answer that nobody receives is logged as an error, so a log without errors shows that the
    // answers were delivered.
    for (const LogLine& l : engine->log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
}

class MenuWithoutConsentReceiver : public MenuTest {
protected:
    // Runs before the test body calls startMenu(), so the flag is already set when the menu is
    // started.
    MenuWithoutConsentReceiver() { withConsentReceiver = false; }
};

// The menu does not store the answer itself: with no receiver the key stays absent and an error is
// logged. The options must still close, or the player would be stuck in the window.
TEST_F(MenuWithoutConsentReceiver, AYesIsReportedAsUnansweredAndStillCloses) {
    startMenu();
    rig.menu->Options("EnableOptions");
    rig.menu->Options("Reklamy");
    rig.menu->Options("EnableAdsWindow_Yes");
    // Has to stop the test on failure, because back() on an empty list is undefined.
    ASSERT_FALSE(engine->log().lines().empty());
    EXPECT_EQ(engine->log().lines().back().level, LogLevel::Error);
    EXPECT_TRUE(engine->log().contains("start"));
    EXPECT_FALSE(rig.windows[0]->activeSelf());
    EXPECT_FALSE(hasPref(prefs(), keys::kConsentAds));
}

// The four link buttons, then more games again as an Amazon build's.
void pressEveryLink(menuskript& menu) {
    menu.facebook();
    menu.youtube();
    menu.google();
    menu.moregames();
    // The same button takes another address from here on. The flag is not reset, so a menu passed
    // in stays an Amazon build's.
    menu.amazon = true;
    menu.moregames();
}

TEST_F(MenuTest, EachLinkOpensItsAddress) {
    startMenu();
    MenuLinks& links = rig.menu->links;
    links.facebook = "https://social.example/spidertown";
    links.youtube = "https://video.example/spidertown";
    links.google = "https://community.example/spidertown";
    // Only a name, which the menu appends to its own market search exactly as written, with the
    // space kept. The Amazon address below is opened as it stands.
    links.publisher = "Spider Makers";
    links.amazonSearch = "amzn://apps/android?s=Spider%20Makers";
    pressEveryLink(*rig.menu);
    EXPECT_EQ(opener->opened(),
              (std::vector<std::string>{"https://social.example/spidertown", "https://video.example/spidertown",
                                        "https://community.example/spidertown", "market://search?q=pub:Spider Makers",
                                        "amzn://apps/android?s=Spider%20Makers"}));
}

TEST_F(MenuTest, AnUnsetLinkOnlyWritesALogLine) {
    startMenu();
    rig.menu->links = MenuLinks{"", "", "", "", ""};
    pressEveryLink(*rig.menu);
    EXPECT_TRUE(opener->opened().empty());
    for (const char* what : {"facebook", "youtube", "google"})
        EXPECT_EQ(engine->log().count(std::string(what) + ": no address is set"), 1) << what;
    // Two lines, because "more games" is pressed twice: once for the publisher's address and once
    // for Amazon's.
    EXPECT_EQ(engine->log().count("more games: no address is set"), 2);
}

TEST_F(MenuTest, ExitQuits) {
    startMenu();
    EXPECT_FALSE(engine->quitRequested());
    rig.menu->exit();
    // exit() only raises a request on the engine, so the test can carry on and read it.
    EXPECT_TRUE(engine->quitRequested());
}

}  // namespace
}  // namespace st::test
