// The front-end scenes as the game registers them: the build order, the
// menu's wiring, and what a player can see and press in each view at a
// desktop and at a phone's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/game_scenes.h"
#include "content/headless_systems.h"
#include "core/keys/preference_keys.h"
#include "frontend/menuskript.h"
#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget_driver.h"

namespace st {
namespace {

// The tests drive the front end as a player would: openMenu sets a screen size and loads the menu
// scene, and tap presses widgets by name. The results are read from the menu's fields, the texts
// on show and the stored preferences. expectUsable measures the placed widgets of whichever view
// is open, so a test has to bring up the view first and let its change finish. Simulated frames
// and seconds stand in for real time.
EngineConfig quiet() {
    EngineConfig c;
    c.echoLog = false;
    c.keptLogLines = 1000;  // the test reads the log
    return c;
}

class MenuScene : public ::testing::Test {
protected:
    Engine engine{quiet()};
    // Null until openMenu has run, and looked up again on each call, since loading the scene anew
    // replaces its objects.
    menuskript* menu = nullptr;

    void SetUp() override {
        installHeadlessSystems(engine);
        registerGameScenes(engine);
    }
    // The size is set before the scene loads, so the menu is laid out for it from its first frame.
    // The fatal assertion works only in a function returning void, which is why the menu is handed
    // over through the field.
    void openMenu(int width, int height) {
        engine.settings().screenWidth = width;
        engine.settings().screenHeight = height;
        engine.loadScene("menu");
        engine.frame();
        menu = engine.findObjectOfType<menuskript>();
        ASSERT_NE(menu, nullptr);
    }
    // Returns whether the widget could be clicked. The two frames afterwards let the press take
    // effect before the caller looks.
    bool tap(const std::string& name) {
        const bool shown = WidgetDriver(engine).click(name);
        engine.runFrames(2);
        return shown;
    }
};

TEST_F(MenuScene, TheGameStartsAtTheLoadingScreenWhichLeadsToTheMenuAndItsTowns) {
    const SceneRegistry& scenes = engine.sceneRegistry();
    ASSERT_GE(scenes.count(), 8);
    EXPECT_EQ(scenes.at(0)->name, "loading");
    EXPECT_EQ(scenes.at(1)->name, "menu");
    // Index 0 is the loading screen and 1 the menu, so a town has to come after both.
    for (const char* level : {"Hra", "Hra 2", "Hra 3", "Hra 4", "Hra 5", "Hra 6"})
        EXPECT_GT(scenes.buildIndexOf(level), 1) << level;
    engine.loadScene(0);
    engine.runFrames(10);
    EXPECT_EQ(engine.activeScene().name(), "menu");
    // The log can be counted because the configuration keeps 1000 lines; the text must have been
    // written exactly once.
    EXPECT_EQ(engine.log().count("load done"), 1);
}

TEST_F(MenuScene, EveryPartTheMenuSwitchesIsInTheScene) {
    openMenu(1280, 720);
    // The exact number of entries matters as well as their being set, since other code reaches
    // these parts by index and a missing one would shift those after it.
    auto allSet = [](const std::vector<Ref<GameObject>>& objects, std::size_t count) {
        if (objects.size() != count) return false;
        for (const auto& o : objects)
            if (!o) return false;
        return true;
    };
    EXPECT_TRUE(allSet(menu->sekce, 8));
    EXPECT_TRUE(allSet(menu->OptionsWindows, 8));
    EXPECT_TRUE(allSet(menu->MPObjekty, 5));
    EXPECT_TRUE(allSet(menu->dinosauri, 8));
    EXPECT_TRUE(menu->bestskore && menu->levelReqq && menu->nazevDino && menu->levelLabel && menu->slider &&
                menu->SetQualityLevelSlider && menu->SetSoundVolume);
    EXPECT_FALSE(menu->MPObjekty[4]->activeSelf()) << "the lobby's part waits off";
    // Section 0 is the title view: it alone is on, and sections 1 to 7 wait switched off.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(menu->sekce[i]->activeSelf(), i == 0) << "section " << i;
    EXPECT_TRUE(menu->dinosauri[0]->activeSelf());
    EXPECT_EQ(menu->gameObject().name(), "Menu");
    Camera* camera = Camera::main(engine);
    ASSERT_NE(camera, nullptr);
}

TEST_F(MenuScene, TheLevelButtonsNameTheTownsAndLoadThem) {
    openMenu(1280, 720);
    ASSERT_TRUE(tap("SINGLE PLAYER"));
    // Going from the title to the selection takes a while, so the level buttons are looked for
    // after 2.1 simulated seconds.
    engine.runSeconds(2.1);
    WidgetDriver driver(engine);
    for (int i = 1; i <= 6; ++i) {
        Widget* button = driver.find("Level" + std::to_string(i));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_FALSE(button->text().empty());
    }
    ASSERT_TRUE(tap("Level4"));
    // The tap starts the change of scene; the frames give it time to finish before the active
    // scene's name is read.
    engine.runFrames(20);
    EXPECT_EQ(engine.activeScene().name(), "Hra 4");
    EXPECT_NE(engine.find("DeviceUtilities"), nullptr);
}

// What a player meets in one view: every button and slider that is shown in
// front lies on the screen, none covers another, a tap on its middle reaches
// it, and its text is big enough to read.
void expectUsable(Engine& engine, const std::string& view) {
    const float w = static_cast<float>(engine.settings().screenWidth);
    const float h = static_cast<float>(engine.settings().screenHeight);
    std::vector<UiSystem::Placed> controls;
    for (const UiSystem::Placed& p : UiSystem::placedWidgets(engine)) {
        // Plain labels and panels take no taps, and a control switched off cannot be pressed, so
        // neither is measured.
        if (!p.widget->interactive() || !p.widget->interactable) continue;
        const Vec2 middle{p.rect.x + p.rect.width / 2, p.rect.y + p.rect.height / 2};
        // A tap on the middle must reach the control itself. One that lies under an open window is
        // dropped without failing, as the player cannot use it in this view.
        if (UiSystem::handlerAt(engine, middle) != p.widget) continue;  // behind a window
        controls.push_back(p);
    }
    // With no controls the loops below would pass without having checked anything, for instance
    // when the view did not open.
    ASSERT_FALSE(controls.empty()) << view;
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Rect& a = controls[i].rect;
        const std::string name = view + ": " + controls[i].widget->gameObject().path();
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.width <= w && a.y + a.height <= h) << name;
        // Starting at i + 1 looks at each pair once and keeps a control from being compared with
        // itself.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Rect& b = controls[j].rect;
            // Two rectangles are apart when one ends before the other begins, across or down.
            // Touching is allowed: one from 0 to 100 and the next from 100 to 200 pass.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << name << " and " << controls[j].widget->gameObject().path();
        }
        // The size that counts is the one on the screen, after scaling: a font of 20 at a scale of
        // 0.8 gives 16 and passes, at 0.75 it gives 15 and fails.
        for (Label* l : controls[i].widget->gameObject().getComponentsInChildren<Label>())
            EXPECT_GE(l->fontSize * controls[i].scale, 16) << name;
    }
}

TEST_F(MenuScene, EveryViewCanBeReadAndPressedOnADesktopAndOnAPhone) {
    struct Size {
        int width, height;
    } sizes[] = {{1280, 720}, {2400, 1080}, {800, 480}};
    for (const Size& size : sizes) {
        const std::string at = std::to_string(size.width) + "x" + std::to_string(size.height) + " ";
        // The preferences outlive the reloading of the menu, so the level is set back to 1 for
        // each size; from level 2 on the third species would not be locked.
        writePref(engine.prefs(), keys::kLevel, 1);
        openMenu(size.width, size.height);
        expectUsable(engine, at + "title");
        ASSERT_TRUE(tap("PlayButton"));
        engine.runSeconds(2.1);
        expectUsable(engine, at + "selection");
        ASSERT_TRUE(tap("NextButton"));
        ASSERT_TRUE(tap("NextButton"));  // the third species needs level 2
        ASSERT_TRUE(menu->levelReqq->activeSelf());
        expectUsable(engine, at + "locked species");
        ASSERT_TRUE(tap("OptionsButton"));
        expectUsable(engine, at + "options");
        ASSERT_TRUE(tap("SupportButton"));
        expectUsable(engine, at + "support window");
        ASSERT_TRUE(tap("LuminatiWindowNo"));
        // Closing the support window does not lead straight to the advertising one, so the options
        // are opened again first.
        ASSERT_TRUE(tap("OptionsButton"));
        ASSERT_TRUE(tap("AdsButton"));
        expectUsable(engine, at + "advertising window");
        ASSERT_TRUE(tap("AdsWindowYes"));
        EXPECT_EQ(readPref(engine.prefs(), keys::kConsentAds), 1);
    }
}

TEST_F(MenuScene, ALockedSpeciesNoticeLeavesWithTheSelectionView) {
    openMenu(1280, 720);
    ASSERT_TRUE(tap("PlayButton"));
    engine.runSeconds(2.1);
    // Two steps lead from the first species to the third, which is locked at the starting level.
    ASSERT_TRUE(tap("NextButton"));
    ASSERT_TRUE(tap("NextButton"));
    // Looks through the widgets placed on the screen and not at the menu's own object, so it tells
    // what the player sees. The text is matched at its start, and a plain level label such as
    // "LEVEL: 6" does not match.
    auto noticeShown = [this] {
        for (const UiSystem::Placed& p : UiSystem::placedWidgets(engine))
            if (p.widget->text().rfind("LEVEL REQ", 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(noticeShown());
    ASSERT_TRUE(tap("BackButton"));
    engine.runSeconds(2.1);
    EXPECT_TRUE(menu->sekce[0]->activeSelf());
    EXPECT_FALSE(noticeShown()) << "the title view shows no lock";
}

TEST_F(MenuScene, AfterALevelTheMenuShowsTheNewProgress) {
    // The values are stored before the menu opens, just as a finished level would have left them,
    // because the menu has to show them as soon as it loads.
    writePref(engine.prefs(), keys::kAd, 0);
    writePref(engine.prefs(), keys::kSkore, 48213);
    writePref(engine.prefs(), keys::kLevel, 6);
    writePref(engine.prefs(), keys::kXp, 0.25f);
    openMenu(1280, 720);
    WidgetDriver driver(engine);
    EXPECT_EQ(driver.labelText("Level"), "LEVEL: 6");
    // The stored 48213 is shown with its thousands set apart by a comma.
    EXPECT_EQ(menu->bestskore->getComponentInChildren<Label>(true)->text(), "BEST SCORE: 48,213");
    // The experience is stored as a fraction and goes to the slider unchanged, so 0.25 is a
    // quarter of the way to the next level.
    EXPECT_FLOAT_EQ(menu->slider->value(), 0.25f);
}

}  // namespace
}  // namespace st
