#include "content/level_scene.h"

#include <string>

#include "content/art/person_model.h"
#include "content/art/playground_models.h"
#include "content/art/shadows_and_effects.h"
#include "content/art/spider_model.h"
#include "content/room_objects.h"
#include "core/kozaskript.h"
#include "core/typhry.h"
#include "platform/engine/engine.h"
#include "platform/kits/virtual_joystick.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/audio_synth.h"
#include "platform/media/camera.h"
#include "platform/media/legacy_animation.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_rect.h"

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

// Where the spider's controller stands above the ground.
constexpr float kSpiderStandingHeight = 1.05f;

}  // namespace

void buildSpiderLook(Scene& s, GameObject& creature, int species) {
    GameObject& model = buildSpiderModel(s, creature, species, kSpiderStandingHeight);
    creature.addComponent<SpiderGait>().model = model;
    addBlobShadow(s, creature, kSpiderStandingHeight, 0.9f * spiderScale(species));
}

// A widget object pinned inside its parent, in the canvas's 800 x 480 units.
GameObject& placed(Scene& s, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& o = s.createObject(name, &parent);
    o.addComponent<UiRect>(anchor, anchor, pos, size);
    return o;
}

Label& label(Scene& s, const std::string& name, GameObject& parent, const std::string& text, Vec2 anchor, Vec2 pos,
             Vec2 size) {
    Label& l = placed(s, name, parent, anchor, pos, size).addComponent<Label>();
    l.setText(text);
    return l;
}

// A button with a plate and a caption.
Button& button(Scene& s, const std::string& name, GameObject& parent, const std::string& caption, Vec2 anchor, Vec2 pos,
               Vec2 size) {
    GameObject& o = placed(s, name, parent, anchor, pos, size);
    o.addComponent<Sprite>("Button", Color{0.2f, 0.2f, 0.2f, 0.8f});
    Button& b = o.addComponent<Button>();
    s.createObject("Caption", &o).addComponent<UiRect>().stretchToParent();
    o.transform().child(0)->gameObject().addComponent<Label>(caption);
    return b;
}

GameObject& panel(Scene& s, const std::string& name, GameObject& parent, Vec2 size) {
    GameObject& o = placed(s, name, parent, {0.5f, 0.5f}, {}, size);
    o.addComponent<Sprite>("Panel", Color{0, 0, 0, 0.7f});
    o.setActive(false);
    return o;
}

namespace {

AnimationClip panelClip(const char* name, float length) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    return c;
}

}  // namespace

SpiderParts buildSpider(Scene& s, int index, GameObject* interfaceParent, GameObject* creatureParent) {
    const std::string name = kLevelSpeciesNames[index];
    GameObject& ui = s.createObject("UI " + name, interfaceParent);
    ui.setActive(false);
    if (!interfaceParent) ui.addComponent<Canvas>();
    GameObject& joyObj = s.createObject("Joystick", &ui);
    auto& joystick = joyObj.addComponent<VirtualJoystick>();
    Button& attackButton = button(s, "AttackButton", ui, "ATTACK", {1, 1}, {-90, -70}, {120, 120});
    Button& pauseButton = button(s, "PauseButton", ui, "PAUSE", {1, 0}, {-80, 35}, {120, 45});
    GameObject& pausePanel = panel(s, "PausePanel", ui, {360, 260});
    label(s, "Title", pausePanel, "PAUSED", {0.5f, 0}, {0, 40});
    Button& resumeButton = button(s, "ResumeButton", pausePanel, "RESUME", {0.5f, 0.5f}, {0, 0});
    Button& pauseMenuButton = button(s, "MenuButton", pausePanel, "MENU", {0.5f, 1}, {0, -50});
    GameObject& totalPanel = placed(s, "TotalPanel", ui, {0, 0}, {110, 30}, {200, 40});
    Label& total = label(s, "Total", totalPanel, "0");
    Label& clock = label(s, "Clock", ui, "3:00", {0.5f, 0}, {0, 30});
    Label& countdown = label(s, "Countdown", ui, "3", {0.5f, 0.5f}, {}, {200, 120});
    countdown.fontSize = 80;
    GameObject& objDole = placed(s, "ComboPanel", ui, {0.5f, 1}, {0, -40}, {260, 50});
    objDole.setActive(false);
    objDole.addComponent<Sprite>("Panel", Color{0, 0, 0, 0.6f});
    auto& panelAnimation = objDole.addComponent<LegacyAnimation>();
    panelAnimation.addClip(panelClip("LabelDole", 1.0f));
    panelAnimation.addClip(panelClip("LAbelDoleZnova", 0.5f));
    Label& combo = label(s, "Combo", objDole, "");
    GameObject& gameOver = panel(s, "GameOver", ui, {400, 280});
    Label& gameOverScore = label(s, "Score", gameOver, "SCORE 0", {0.5f, 0.3f});
    Button& gameOverMenuButton = button(s, "MenuButton", gameOver, "MENU", {0.5f, 1}, {0, -50});

    GameObject& creature = s.createObject(name, creatureParent);
    creature.setTag("Player");
    creature.setActive(false);
    joystick.controller = creature.addComponent<CharacterController>();
    creature.addComponent<Animator>();
    creature.addComponent<AudioSource>().clip = synth::call("bekot");
    buildSpiderLook(s, creature, index);
    GameObject& cameraObj = s.createObject("Camera", &creature);
    cameraObj.setTag(kMainCameraTag);
    cameraObj.transform().setLocalPosition({0, 3, -6});
    auto& camera = cameraObj.addComponent<Camera>();
    GameObject& steps = s.createObject("Steps", &creature);
    GameObject& attackSound = s.createObject("AttackSound", &creature);

    auto& k = creature.addComponent<kozaskript>();
    k.ovladani = {joyObj, attackButton.gameObject()};
    k.pauseObj = {pausePanel, pauseButton.gameObject(), totalPanel};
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

    Ref<kozaskript> spider = k;
    joystick.onMoveStart = [spider] {
        if (spider) spider->pohyb();
    };
    joystick.onMoveEnd = [spider] {
        if (spider) spider->pohyb2();
    };
    attackButton.onClick.bind(k, &kozaskript::attack);
    pauseButton.onClick.bind(k, &kozaskript::pauza);
    resumeButton.onClick.bind(k, &kozaskript::pauza);
    pauseMenuButton.onClick.bind(k, &kozaskript::tomenu);
    gameOverMenuButton.onClick.bind(k, &kozaskript::tomenu);
    return {&ui, &creature, &joyObj, &cameraObj, &k};
}

namespace {

// One spider with its interface at the layout's start; both start switched off.
void buildSpecies(Scene& s, const LevelLayout& level, int index) {
    SpiderParts spider = buildSpider(s, index);
    spider.creature->transform().setPosition(level.spiderStart.position + Vec3{0, kSpiderStandingHeight, 0});
    spider.creature->transform().setRotation(Quat::euler(0, level.spiderStart.yaw, 0));
    spider.camera->getComponent<Camera>()->backgroundColor = level.sky;
}


// The room objects where the layout puts them. A spawn point is where the
// spider's controller goes, which stands its half height above the ground.
RoomPlaces roomPlaces(const LevelLayout& level) {
    RoomPlaces p;
    p.manager = level.room.manager;
    p.camera = level.room.camera.position;
    const Quat look = Quat::euler(level.room.camera.pitch, level.room.camera.yaw, 0);
    p.cameraLooksAt = p.camera + look * Vec3::forward() * 10.0f;
    for (int team = 0; team < 2; ++team) {
        auto& out = team == 0 ? p.teamA : p.teamB;
        out.clear();
        for (const Pose& spawn : level.teamSpawns[team])
            out.push_back({spawn.position + Vec3{0, kSpiderStandingHeight, 0}, spawn.yaw});
    }
    return p;
}

void buildGameType(Scene& s, const LevelLayout& level) {
    GameObject& points = s.createObject("FoodPoints");
    for (std::size_t i = 0; i < level.foodPoints.size(); ++i)
        s.createObject("FoodPoint" + std::to_string(i), &points).transform().setPosition(level.foodPoints[i]);
    GameObject& rooms = s.createObject("MultiplayerObjects");
    rooms.setActive(false);
    buildRoomObjects(s, rooms, points, roomPlaces(level));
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

}  // namespace

void registerLevelTemplates(Engine& engine) {
    engine.templates().add(kFood, [](Scene& s) -> GameObject& {
        GameObject& food = s.createObject("CatMeal");
        food.setTag("zradlo");
        food.addComponent<SphereCollider>().setTrigger(true);
        GameObject& dish = s.createObject("Dish", &food);
        dish.transform().setLocalPosition({0, -0.4f, 0});
        dish.transform().setLocalScale({1.4f, 1.4f, 1.4f});
        dish.addComponent<MeshRenderer>(foodMesh(), Material{});
        dish.addComponent<Spin>().degreesPerSecond = 60;
        return food;
    });
    engine.templates().add(kSplash, [](Scene& s) -> GameObject& { return makeBurst(s, "Splash", waterSplash(), 0.25f, 2); });
    engine.templates().add(kSparks, [](Scene& s) -> GameObject& {
        GameObject& o = makeBurst(s, "Sparks", sparks(), 0.2f, 2);
        GameObject& puff = s.createObject("Puff", &o);
        puff.addComponent<ParticleSystem>().settings = explosionSmoke();
        puff.addComponent<BurstEffect>().seconds = 0.3f;
        return o;
    });
    engine.templates().add(kRagdollFemale, [](Scene& s) -> GameObject& { return buildKnockedDownPerson(s, false); });
    engine.templates().add(kRagdollMale, [](Scene& s) -> GameObject& { return buildKnockedDownPerson(s, true); });
}

std::vector<SceneStep> levelSceneSteps(std::shared_ptr<const LevelLayout> level) {
    return {
        [level](Scene& s) {
            for (int i = 0; i < 8; ++i) buildSpecies(s, *level, i);
        },
        [level](Scene& s) { buildGameType(s, *level); },
    };
}

}  // namespace st
