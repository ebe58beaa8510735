/*
 * Starts an engine with a fixed seed, registers the effect templates and the level, loads it and
 * leaves pointers to the interesting objects in a rig. A test calls build() first, since engine
 * and the rig are empty before it, and then drives the joystick, the input or the controller
 * directly and advances time by frames or seconds. The creature is created switched off and
 * activated only after its fields are filled. The scene owns what the rig points at, so the
 * pointers are valid only as long as the engine that built them.
 */
#pragma once
// A small level around one spider: ground, the creature with its sources,
// animator and controller, a joystick, and the interface objects the
// creature's fields point at. Runs headless on a fixed clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/kozaskript.h"
#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/kits/virtual_joystick.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/legacy_animation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

namespace st::test {

// Silent samples under a given name; the tests count plays by that name and need no audible
// content.
inline AudioClipPtr clip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(2205, 0.0f);
    return c;
}

// Non-owning pointers into the loaded scene. buildScene() fills all of them except koza, which is
// looked up after the creature is switched on.
struct CreatureRig {
    GameObject* creature = nullptr;
    kozaskript* koza = nullptr;
    VirtualJoystick* joystick = nullptr;
    GameObject* pausePanel = nullptr;
    GameObject* attackButton = nullptr;
    GameObject* gameOver = nullptr;
    Label* comboLabel = nullptr;
    Label* totalLabel = nullptr;
    Label* clockLabel = nullptr;
    Label* countdownLabel = nullptr;
    Label* gameOverLabel = nullptr;
    GameObject* objDole = nullptr;
};

class CreatureTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> engine;
    CreatureRig rig;

    // Builds the level with a creature of that object name and switches it on.
    void build(const std::string& creatureName = "Tarantula", int single = 1) {
        EngineConfig config;
        config.echoLog = false;
        // A fixed seed makes random points and bonuses repeat between runs; the tests still check
        // ranges, not exact draws.
        config.seed = 7;
        engine = std::make_unique<Engine>(std::move(config));
        // Written before the scene loads, so the creature finds the mode when it wakes: 1 is the
        // single game with countdown and clock, 0 a room.
        writePref(engine->prefs(), keys::kSingle, single);
        // The template paths must match those in Partikly and ragdoly below, and each makes an
        // object with its own name so that tests can count the copies.
        engine->templates().add("effects/splash", [](Scene& s) -> GameObject& { return s.createObject("splash"); });
        engine->templates().add("effects/sparks", [](Scene& s) -> GameObject& { return s.createObject("sparks"); });
        engine->templates().add("ragdoll/female", [](Scene& s) -> GameObject& { return s.createObject("ragdollF"); });
        engine->templates().add("ragdoll/male", [](Scene& s) -> GameObject& { return s.createObject("ragdollM"); });
        // The name is copied because the registry keeps the function longer than the parameter
        // need live; the fixture itself is captured by pointer.
        engine->sceneRegistry().add("level", [this, creatureName](Scene& s) { buildScene(s, creatureName); });
        engine->loadScene("level");
        rig.creature->setActive(true);
        rig.koza = rig.creature->getComponent<kozaskript>();
    }

    void buildScene(Scene& s, const std::string& creatureName) {
        GameObject& ground = s.createObject("Ground");
        // With a height of 1 and its centre at -0.5, the ground's upper surface lies at y = 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().setSize({200, 1, 200});

        GameObject& ui = s.createObject("UI");
        auto label = [&](const std::string& name, GameObject* parent) -> Label& {
            GameObject& o = s.createObject(name, parent);
            return o.addComponent<Label>();
        };
        GameObject& joyObj = s.createObject("Joystick", &ui);
        rig.joystick = &joyObj.addComponent<VirtualJoystick>();
        rig.attackButton = &s.createObject("AttackButton", &ui);
        rig.pausePanel = &s.createObject("PausePanel", &ui);
        rig.pausePanel->setActive(false);
        GameObject& pauseButton = s.createObject("PauseButton", &ui);
        GameObject& totalPanel = s.createObject("TotalPanel", &ui);
        rig.totalLabel = &label("Total", &totalPanel);
        // A marker text: it shows whether anything has written the total, as in the room test,
        // where it must survive until the first commit.
        rig.totalLabel->setText("scene text");
        rig.clockLabel = &label("Clock", &ui);
        rig.countdownLabel = &label("Countdown", &ui);
        rig.countdownLabel->setText("3");
        rig.objDole = &s.createObject("ComboPanel", &ui);
        rig.objDole->addComponent<Sprite>();
        auto& anim = rig.objDole->addComponent<LegacyAnimation>();
        // The clips are empty but carry the names the panel's animation is asked for by, spelled
        // exactly so.
        for (const char* name : {"LabelDole", "LAbelDoleZnova"}) {
            AnimationClip panelClip;
            panelClip.name = name;
            anim.addClip(std::move(panelClip));
        }
        rig.comboLabel = &label("Combo", rig.objDole);
        rig.gameOver = &s.createObject("GameOver", &ui);
        rig.gameOver->setActive(false);
        rig.gameOverLabel = &label("Score", rig.gameOver);

        rig.creature = &s.createObject(creatureName);
        rig.creature->setTag("Player");
        // Switched off before the components are added, so that kozaskript does not start with its
        // fields unset.
        rig.creature->setActive(false);
        rig.creature->transform().setPosition({0, 1.05f, 0});
        rig.joystick->controller = rig.creature->addComponent<CharacterController>();
        rig.creature->addComponent<Animator>();
        auto& voice = rig.creature->addComponent<AudioSource>();
        voice.clip = clip("bekot");
        GameObject& steps = s.createObject("Steps", rig.creature);
        GameObject& attackSound = s.createObject("AttackSound", rig.creature);
        auto& k = rig.creature->addComponent<kozaskript>();
        k.ovladani = {joyObj, *rig.attackButton};
        // The lists here are positional, so their order matters: effects hold splash before
        // sparks, ragdolls female before male, and konecHry the panel before its score label.
        k.pauseObj = {*rig.pausePanel, pauseButton, totalPanel};
        k.joystick = *rig.joystick;
        k.klipy = {clip("mnam")};
        k.Partikly = {{"effects/splash"}, {"effects/sparks"}};
        k.ragdoly = {{"ragdoll/female"}, {"ragdoll/male"}};
        k.labely = {*rig.comboLabel, *rig.totalLabel};
        k.objDole = *rig.objDole;
        k.odpocetCasuLabel = *rig.clockLabel;
        k.odpocetLabel = *rig.countdownLabel;
        k.dupani = steps.addComponent<AudioSource>();
        k.footStepKlipy = {clip("step1"), clip("step2")};
        k.konecHry = {*rig.gameOver, rig.gameOverLabel->gameObject()};
        k.utok = attackSound.addComponent<AudioSource>();
        k.utokkliky = {clip("attack1"), clip("attack2")};
        // Connects the stick to the controller: pohyb() runs when a deflection begins and pohyb2()
        // when it ends. The captured reference stays valid because both components live in the
        // same scene.
        rig.joystick->onMoveStart = [&k] { k.pohyb(); };
        rig.joystick->onMoveEnd = [&k] { k.pohyb2(); };
    }

    // The attack signal as the tests see it: 0 at rest or slow, 1 for a fast run, 2 during a
    // lunge.
    int utokKey() { return readPref(engine->prefs(), keys::kUtok); }
    void runSeconds(double s) { engine->runSeconds(s); }
};

}  // namespace st::test
