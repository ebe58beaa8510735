/*
 * Builds a menu scene in code and gives tests two ways into it: the engine, to drive the menu, and
 * a rig of pointers, to look at the result. SetUp only creates the engine, adds its systems and
 * registers the scene builders; the menu objects appear when startMenu() loads the scene and
 * build() runs. Preferences, withConsentReceiver and qualitySteps therefore have to be set before
 * startMenu().
 */
#pragma once
// A small menu scene made for the tests: the menu object with `menuskript`
// (and the consent receiver unless asked not to), its eight sections, eight
// options windows, eight species models, sliders and labels, a main camera
// with the two clips, and six empty level scenes to load. Headless, fixed
// clock; the store can be filled before the menu starts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/keys/preference_keys.h"
#include "frontend/ConsentReceiver.h"
#include "frontend/menuskript.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/media/audio_system.h"
#include "platform/media/camera.h"
#include "platform/media/legacy_animation.h"
#include "platform/media/media.h"
#include "platform/store/address_opener.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"

namespace st::test {

// Registered after "menu", so in build order the menu is 0 and these are 1 to 6.
inline const char* const kLevelScenes[] = {"Hra", "Hra 2", "Hra 3", "Hra 4", "Hra 5", "Hra 6"};

// Plain pointers to objects that the scene owns. They do not turn null when another scene replaces
// the menu, so read them only while the menu is loaded.
struct MenuRig {
    GameObject* menuObject = nullptr;
    menuskript* menu = nullptr;
    std::vector<GameObject*> sekce, windows, models;
    GameObject* levelReqq = nullptr;
    Label* reqLabel = nullptr;
    Label* bestLabel = nullptr;
    Label* levelLabel = nullptr;
    Label* nameLabel = nullptr;
    Slider* xp = nullptr;
    Slider* quality = nullptr;
    Slider* volume = nullptr;
    // The animation component on the main camera's object, not the Camera itself.
    LegacyAnimation* camera = nullptr;
};

class MenuTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    MenuRig rig;
    Screen* screen = nullptr;
    AudioSystem* audio = nullptr;
    RecordingAddressOpener* opener = nullptr;
    bool withConsentReceiver = true;
    int qualitySteps = 0;  // the sliders take any value unless a test gives steps

    void SetUp() override {
        EngineConfig config;
        config.echoLog = false;
        config.keptLogLines = 1000;  // the test reads the log
        engine = std::make_unique<Engine>(std::move(config));
        screen = &engine->addSystem(std::make_unique<Screen>());
        audio = &installMedia(*engine);
        installUi(*engine);
        opener = &engine->addSystem(std::make_unique<RecordingAddressOpener>());
        // Only the builder is stored here; it reads the fixture's fields when the scene is loaded.
        engine->sceneRegistry().add("menu", [this](Scene& s) { build(s); });
        for (const char* level : kLevelScenes) engine->sceneRegistry().add(level, [](Scene&) {});
    }

    PreferenceStore& prefs() { return engine->prefs(); }
    template <class T>
    T pref(const PrefKey<T>& key) {
        return readPref(prefs(), key);
    }

    // Loads the menu and runs its first frame (its start).
    void startMenu() {
        engine->loadScene("menu");
        engine->frame();
        // A failed ASSERT returns from this function only; the calling test goes on unless it
        // checks HasFatalFailure().
        ASSERT_NE(rig.menu, nullptr);
        ASSERT_TRUE(rig.menu->started());
    }

    std::vector<bool> shown(const std::vector<GameObject*>& objects) const {
        std::vector<bool> out;
        for (GameObject* o : objects) out.push_back(o->activeSelf());
        return out;
    }
    // Gives the index of the single active model, or -1 if none is. With models 2 and 5 on, found
    // goes from -1 to 2 to -2, and further active models keep it at -2.
    int shownModel() const {
        int found = -1;
        for (int i = 0; i < static_cast<int>(rig.models.size()); ++i)
            if (rig.models[i]->activeSelf()) found = found == -1 ? i : -2;  // -2: more than one
        return found;
    }

private:
    GameObject& object(Scene& s, const std::string& name, GameObject* parent, bool on) {
        GameObject& o = s.createObject(name, parent);
        o.setActive(on);
        return o;
    }
    // The label sits on a child, so the menu is handed the parent object while the rig keeps the
    // label itself.
    Label& labelUnder(Scene& s, GameObject& parent, const std::string& text) {
        return s.createObject("Text", &parent).addComponent<Label>(text);
    }

    void build(Scene& s) {
        GameObject& canvas = s.createObject("Canvas");
        canvas.addComponent<Canvas>();
        // Loading the menu a second time runs this again; without the reset the lists would grow
        // to sixteen entries, the first eight pointing into the old scene.
        rig = {};
        rig.menuObject = &s.createObject("Menu");
        // The component is added before its fields have values, so the rest of build() must be
        // done before the menu starts.
        menuskript& m = rig.menuObject->addComponent<menuskript>();
        rig.menu = &m;
        if (withConsentReceiver) rig.menuObject->addComponent<ConsentReceiver>();

        for (int i = 0; i < 8; ++i) {
            rig.sekce.push_back(&object(s, "Section" + std::to_string(i), &canvas, i == 0));
            m.sekce.push_back(*rig.sekce.back());
        }
        for (int i = 0; i < 8; ++i) {
            // Windows 0 to 3 begin off and 4 to 7 on, so a change in either direction can be seen
            // through shown().
            rig.windows.push_back(&object(s, "Window" + std::to_string(i), &canvas, i >= 4));
            m.OptionsWindows.push_back(*rig.windows.back());
        }
        GameObject& stand = s.createObject("Stand");
        for (int i = 0; i < 8; ++i) {
            rig.models.push_back(&object(s, "Species" + std::to_string(i), &stand, i == 0));
            m.dinosauri.push_back(*rig.models.back());
        }
        rig.levelReqq = &object(s, "LevelReq", &canvas, false);
        // The question mark marks text the menu has not written yet, here and in the level label.
        rig.reqLabel = &labelUnder(s, *rig.levelReqq, "LEVEL REQ: ?");
        m.levelReqq = *rig.levelReqq;
        // Switched on itself, although its parent, section 6, begins off.
        GameObject& best = object(s, "BestScore", rig.sekce[6], true);
        rig.bestLabel = &labelUnder(s, best, "scene text");
        m.bestskore = best;
        rig.levelLabel = &s.createObject("LevelLabel", &canvas).addComponent<Label>("LEVEL: ?");
        m.levelLabel = *rig.levelLabel;
        rig.nameLabel = &s.createObject("SpeciesName", &canvas).addComponent<Label>("ARANEUS");
        m.nazevDino = *rig.nameLabel;
        rig.xp = &s.createObject("Experience", &canvas).addComponent<Slider>();
        m.slider = *rig.xp;
        rig.quality = &s.createObject("Quality", &canvas).addComponent<Slider>();
        rig.quality->steps = qualitySteps;
        m.SetQualityLevelSlider = *rig.quality;
        // Bound after the steps and the menu's own slider field are set, so the handler cannot run
        // before both are in place.
        rig.quality->onValueChanged.bind(m, &menuskript::QualityLevelSlider);
        rig.volume = &s.createObject("Volume", &canvas).addComponent<Slider>();
        m.SetSoundVolume = *rig.volume;
        rig.volume->onValueChanged.bind(m, &menuskript::SoundVolume);

        GameObject& cameraObject = s.createObject("Main Camera");
        // The menu gets no reference to this object from build(), unlike the sliders and labels;
        // the tag is what identifies it.
        cameraObject.setTag(kMainCameraTag);
        cameraObject.addComponent<Camera>();
        rig.camera = &cameraObject.addComponent<LegacyAnimation>();
        for (const char* clip : {"MenuKamera", "MenuKamera2"}) {
            AnimationClip c;
            c.name = clip;
            c.length = 2;
            rig.camera->addClip(c);
        }
    }
};

}  // namespace st::test
