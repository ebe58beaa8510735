#include "content/level_scene.h"

#include <string>

#include "core/kozaskript.h"
#include "core/typhry.h"
#include "platform/engine/engine.h"
#include "platform/kits/virtual_joystick.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/audio_synth.h"
#include "platform/media/camera.h"
#include "platform/media/legacy_animation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"

namespace st {

const char* const kLevelSpeciesNames[8] = {
    "spider_01_Prefab", "spider_02_Prefab", "spider_03_Prefab", "Tarantula",
    "Skull_Spider",     "Robot_Spider",     "Fantasy_Spider",   "Black_Widow",
};

namespace {

constexpr const char* kFood = "CatMealSP";
constexpr const char* kSplash = "effects/splash";
constexpr const char* kSparks = "effects/sparks";
constexpr const char* kRagdollFemale = "ragdolls/female";
constexpr const char* kRagdollMale = "ragdolls/male";

GameObject& staticBox(Scene& s, const std::string& name, Vec3 at, Vec3 size, const std::string& tag = "Untagged") {
    GameObject& o = s.createObject(name);
    o.setTag(tag);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>().setSize(size);
    return o;
}

void buildGround(Scene& s) { staticBox(s, "Ground", {0, -0.5f, 0}, {200, 1, 200}); }

Label& label(Scene& s, const std::string& name, GameObject& parent, const std::string& text) {
    Label& l = s.createObject(name, &parent).addComponent<Label>();
    l.setText(text);
    return l;
}

// One spider with its interface; both start switched off.
void buildSpecies(Scene& s, int index) {
    const std::string name = kLevelSpeciesNames[index];
    GameObject& ui = s.createObject("UI " + name);
    ui.setActive(false);
    GameObject& joyObj = s.createObject("Joystick", &ui);
    auto& joystick = joyObj.addComponent<VirtualJoystick>();
    GameObject& attackButton = s.createObject("AttackButton", &ui);
    GameObject& pausePanel = s.createObject("PausePanel", &ui);
    pausePanel.setActive(false);
    s.createObject("ResumeButton", &pausePanel);
    s.createObject("MenuButton", &pausePanel);
    GameObject& pauseButton = s.createObject("PauseButton", &ui);
    GameObject& totalPanel = s.createObject("TotalPanel", &ui);
    Label& total = label(s, "Total", totalPanel, "0");
    Label& clock = label(s, "Clock", ui, "3:00");
    Label& countdown = label(s, "Countdown", ui, "3");
    GameObject& objDole = s.createObject("ComboPanel", &ui);
    objDole.setActive(false);
    objDole.addComponent<Sprite>();
    auto& panelAnimation = objDole.addComponent<LegacyAnimation>();
    panelAnimation.addClip(AnimationClip{"LabelDole", 1.0f});
    panelAnimation.addClip(AnimationClip{"LAbelDoleZnova", 0.5f});
    Label& combo = label(s, "Combo", objDole, "");
    GameObject& gameOver = s.createObject("GameOver", &ui);
    gameOver.setActive(false);
    Label& gameOverScore = label(s, "Score", gameOver, "SCORE 0");
    s.createObject("MenuButton", &gameOver);

    GameObject& creature = s.createObject(name);
    creature.setTag("Player");
    creature.setActive(false);
    creature.transform().setPosition({0, 0.6f, 0});
    creature.addComponent<CharacterController>();
    creature.addComponent<Animator>();
    creature.addComponent<AudioSource>().clip = synth::call("bekot");
    GameObject& cameraObj = s.createObject("Camera", &creature);
    cameraObj.setTag(kMainCameraTag);
    cameraObj.transform().setLocalPosition({0, 3, -6});
    auto& camera = cameraObj.addComponent<Camera>();
    GameObject& steps = s.createObject("Steps", &creature);
    GameObject& attackSound = s.createObject("AttackSound", &creature);

    auto& k = creature.addComponent<kozaskript>();
    k.ovladani = {joyObj, attackButton};
    k.pauseObj = {pausePanel, pauseButton, totalPanel};
    k.joystick = joystick;
    k.klipy = {synth::munch("mnam")};
    k.Partikly = {{kSplash}, {kSparks}};
    k.ragdoly = {{kRagdollFemale}, {kRagdollMale}};
    k.labely = {combo, total};
    k.objDole = objDole;
    k.odpocetCasuLabel = clock;
    k.odpocetLabel = countdown;
    k.dupani = steps.addComponent<AudioSource>();
    k.footStepKlipy = {synth::footstep("step1", 1), synth::footstep("step2", 2)};
    k.konecHry = {gameOver, gameOverScore.gameObject()};
    k.utok = attackSound.addComponent<AudioSource>();
    k.utokkliky = {synth::hit("attack1", 1), synth::hit("attack2", 2)};
    k.Kamera = camera;
}

void buildAllSpecies(Scene& s) {
    for (int i = 0; i < 8; ++i) buildSpecies(s, i);
}

void buildProps(Scene& s) {
    for (int i = 0; i < 4; ++i) {
        GameObject& crate = staticBox(s, "Crate" + std::to_string(i), {6.0f + 2 * i, 0.5f, 12}, {1, 1, 1}, "wood");
        crate.addComponent<Rigidbody>();
        crate.addComponent<AudioSource>().clip = synth::hit("wood", 3);
    }
    staticBox(s, "Fountain", {-10, 0.5f, 15}, {2, 1, 2}, "voda").addComponent<AudioSource>().clip =
        synth::splash("splash");
    staticBox(s, "Barrel", {12, 0.5f, -8}, {1, 1, 1}, "exploze").addComponent<AudioSource>().clip =
        synth::explosion("boom");
}

void buildGameType(Scene& s) {
    GameObject& points = s.createObject("FoodPoints");
    const Vec3 spots[] = {{8, 0, 8}, {-12, 0, 4}, {3, 0, -15}, {-6, 0, -9}};
    for (int i = 0; i < 4; ++i) s.createObject("FoodPoint" + std::to_string(i), &points).transform().setPosition(spots[i]);
    GameObject& rooms = s.createObject("MultiplayerObjects");
    rooms.setActive(false);
    GameObject& singleOnly = s.createObject("SinglePlayerObjects");

    auto& t = s.createObject("GameType").addComponent<typhry>();
    // Found by walking the roots, since the spiders and their interfaces are still switched off.
    auto root = [&s](const std::string& name) -> GameObject* {
        for (GameObject* o : s.roots())
            if (o->name() == name) return o;
        return nullptr;
    };
    for (const char* species : kLevelSpeciesNames) {
        t.ui.push_back(root(std::string("UI ") + species));
        t.dino.push_back(root(species));
    }
    t.MPObjekty = {rooms, singleOnly};
    t.CatMealSP = {kFood};
    t.GrandChild = points;
}

void registerLevelTemplates(Engine& engine) {
    engine.templates().add(kFood, [](Scene& s) -> GameObject& {
        GameObject& food = s.createObject("CatMeal");
        food.setTag("zradlo");
        food.addComponent<SphereCollider>().setTrigger(true);
        return food;
    });
    for (const char* effect : {kSplash, kSparks, kRagdollFemale, kRagdollMale})
        if (!engine.templates().has(effect))
            engine.templates().add(effect, [effect](Scene& s) -> GameObject& { return s.createObject(effect); });
}

}  // namespace

std::vector<SceneStep> levelSceneSteps() { return {buildGround, buildProps, buildAllSpecies, buildGameType}; }

void registerLevelScene(Engine& engine, std::vector<SceneStep> moreSteps) {
    registerLevelTemplates(engine);
    std::vector<SceneStep> steps = levelSceneSteps();
    for (auto& step : moreSteps) steps.push_back(std::move(step));
    engine.sceneRegistry().add("Hra", std::move(steps));
}

}  // namespace st
