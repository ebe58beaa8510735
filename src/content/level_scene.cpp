/*
 * Builds the part of a level scene that does not depend on the town: the eight spiders, an
 * interface for each, and the game-type object that holds references to them. buildSpider makes
 * the widgets first, then the creature, and last ties the two together through the kozaskript
 * component. The spiders and their interfaces stay switched off, and buildGameType finds them by
 * name among the scene's roots, so the step that builds the spiders has to run before the one that
 * builds the game type. Food, effects and ragdolls are not placed here: they are registered as
 * templates under string keys, and the objects in the scene carry only those keys.
 */
#include "content/level_scene.h"

#include <string>

#include "content/art/person_model.h"
#include "content/art/playground_models.h"
#include "content/art/shadows_and_effects.h"
#include "content/art/spider_model.h"
#include "content/camera_boom.h"
#include "content/run_result.h"
#include "content/touch_controls.h"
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
#include "platform/imgui/font_library.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_rect.h"

namespace st {

// The index is the species number. The same strings name the creature and, after "UI ", its
// interface, and the root lookups in buildGameType and in the town's markSpiders compare against
// them, so a renamed entry has to stay unique among the scene's root objects.
const char* const kLevelSpeciesNames[8] = {
    "spider_01_Prefab", "spider_02_Prefab", "spider_03_Prefab", "Tarantula",
    "Skull_Spider",     "Robot_Spider",     "Fantasy_Spider",   "Black_Widow",
};

namespace {

// Template keys. Each is used twice, once to register the template and once in a component's
// field, so both uses should go through the constant.
constexpr const char* kFood = "CatMealSP";
constexpr const char* kSplash = "effects/splash";
constexpr const char* kSparks = "effects/sparks";
constexpr const char* kRagdollFemale = "ragdolls/female";
constexpr const char* kRagdollMale = "ragdolls/male";

// Where the spider's controller stands above the ground.
constexpr float kSpiderStandingHeight = 1.05f;

}  // namespace

// The creature's origin is its controller's middle, 1.05 m above the ground. Model and shadow both
// get that height so they can reach down to the ground, and the shadow grows with the species'
// scale.
void buildSpiderLook(Scene& s, GameObject& creature, int species) {
    GameObject& model = buildSpiderModel(s, creature, species, kSpiderStandingHeight);
    creature.addComponent<SpiderGait>().model = model;
    addBlobShadow(s, creature, kSpiderStandingHeight, 0.9f * spiderScale(species));
}

// A widget object pinned inside its parent, in the canvas's 800 x 480 units.
GameObject& placed(Scene& s, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    // The same anchor is passed twice, so the rectangle hangs on one point of the parent and keeps
    // its given size instead of stretching. y runs downwards: anchor {1, 1} with offset {-30, -30}
    // is 30 units left of and above the bottom right corner.
    GameObject& o = s.createObject(name, &parent);
    o.addComponent<UiRect>(anchor, anchor, pos, size);
    return o;
}

// Sets only the shared look, the cartoon font and a soft shadow. Callers adjust size, colour and
// alignment on the returned label.
Label& label(Scene& s, const std::string& name, GameObject& parent, const std::string& text, Vec2 anchor, Vec2 pos,
             Vec2 size) {
    Label& l = placed(s, name, parent, anchor, pos, size).addComponent<Label>();
    l.setText(text);
    l.font = FontLibrary::standard()->cartoonFont();
    l.shadowColor = Color{0, 0, 0, 0.45f};
    return l;
}

// A glossy button with its caption.
Button& button(Scene& s, const std::string& name, GameObject& parent, const std::string& caption, Vec2 anchor, Vec2 pos,
               Vec2 size, const char* sprite) {
    GameObject& o = placed(s, name, parent, anchor, pos, size);
    o.addComponent<Sprite>(sprite);
    Button& b = o.addComponent<Button>();
    GameObject& c = s.createObject("Caption", &o);
    // The caption fills the whole button, so its text is laid out against the button's own size.
    c.addComponent<UiRect>().stretchToParent();
    Label& text = c.addComponent<Label>(caption);
    text.font = FontLibrary::standard()->cartoonFont();
    // The caption takes 42% of the button's height, capped at 22: a button 50 high gets 21, while
    // one 60 high would get 25.2 and is held at 22.
    text.fontSize = std::min(22.0f, size.y * 0.42f);
    text.shadowColor = Color{0, 0, 0, 0.4f};
    text.shadowOffset = {1, 2};
    return b;
}

// Centred in the parent. It starts off, and children can still be added to it in that state;
// whoever asks for a panel has to hand it to something that switches it on, as buildSpider does
// through pauseObj, objDole and konecHry.
GameObject& panel(Scene& s, const std::string& name, GameObject& parent, Vec2 size) {
    GameObject& o = placed(s, name, parent, {0.5f, 0.5f}, {}, size);
    o.addComponent<Sprite>("Panel");
    o.setActive(false);
    return o;
}

// A round button with an icon, its caption small beneath the icon.
Button& roundButton(Scene& s, const std::string& name, GameObject& parent, const std::string& caption,
                    const char* sprite, const char* icon, Vec2 anchor, Vec2 pos, float size) {
    // Everything scales with `size`. For the attack button's 150 the icon is 82.5 across, centred
    // slightly above the middle at 45% of the height, and the caption is 19.5 high at 82%, which
    // keeps the two apart.
    GameObject& o = placed(s, name, parent, anchor, pos, {size, size});
    o.addComponent<Sprite>(sprite);
    Button& b = o.addComponent<Button>();
    GameObject& i = s.createObject("Icon", &o);
    i.addComponent<UiRect>(Vec2{0.5f, 0.45f}, Vec2{0.5f, 0.45f}, Vec2{}, Vec2{size * 0.55f, size * 0.55f});
    i.addComponent<Sprite>(icon);
    // An empty caption creates no label object at all; the pause button uses this.
    if (!caption.empty()) {
        Label& l = label(s, "Caption", o, caption, {0.5f, 0.82f}, {}, {size, size * 0.2f});
        l.fontSize = size * 0.13f;
    }
    return b;
}

// A dark rounded plate behind a HUD text.
GameObject& pill(Scene& s, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject& o = placed(s, name, parent, anchor, pos, size);
    // The plate is only a backdrop, so it must not catch touches.
    o.addComponent<Sprite>("Pill").raycastTarget = false;
    return o;
}

namespace {

// Fills in just a name and a length, so the clip acts as a named stretch of time and carries no
// movement of its own from here.
AnimationClip panelClip(const char* name, float length) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    return c;
}

}  // namespace

// `index` picks the name and the model and must be 0 to 7. The widgets come first because the
// kozaskript fields and the button bindings further down refer to them.
SpiderParts buildSpider(Scene& s, int index, GameObject* interfaceParent, GameObject* creatureParent) {
    const std::string name = kLevelSpeciesNames[index];
    GameObject& ui = s.createObject("UI " + name, interfaceParent);
    // Switched off before the components are added, so the interface is inactive while its
    // references are still being filled in.
    ui.setActive(false);
    if (!interfaceParent) ui.addComponent<Canvas>().fitReference = true;
    GameObject& joyObj = s.createObject("Joystick", &ui);
    auto& joystick = joyObj.addComponent<VirtualJoystick>();
    joyObj.addComponent<JoystickLook>().stick = joystick;
    Button& attackButton =
        roundButton(s, "AttackButton", ui, "ATTACK", "Round Red", "Icon Claw", {1, 1}, {-30, -30}, 150);
    Button& pauseButton = roundButton(s, "PauseButton", ui, "", "Round Blue", "Icon Pause", {1, 0}, {-16, 14}, 68);
    // The three things a finger can press during play. The joystick and the attack button also go
    // into `ovladani` below, and the pause button into `pauseObj`.
    ui.addComponent<TouchControls>().controls = {joyObj, attackButton.gameObject(), pauseButton.gameObject()};
    GameObject& pausePanel = panel(s, "PausePanel", ui, {380, 280});
    Label& paused = label(s, "Title", pausePanel, "PAUSED", {0.5f, 0}, {0, 24}, {300, 60});
    paused.fontSize = 40;
    paused.color = Color{1, 0.85f, 0.25f, 1};
    Button& resumeButton = button(s, "ResumeButton", pausePanel, "RESUME", {0.5f, 0.5f}, {0, 10}, {220, 60},
                                  "Button Green A");
    Button& pauseMenuButton = button(s, "MenuButton", pausePanel, "MENU", {0.5f, 1}, {0, -26}, {220, 56}, "Button Red A");
    GameObject& totalPanel = pill(s, "TotalPanel", ui, {0, 0}, {14, 14}, {190, 52});
    Label& scoreCaption = label(s, "Caption", totalPanel, "SCORE", {0, 0.5f}, {16, 0}, {70, 30});
    scoreCaption.fontSize = 13;
    scoreCaption.color = Color{0.75f, 0.85f, 1, 1};
    Label& total = label(s, "Total", totalPanel, "0", {1, 0.5f}, {-18, 0}, {110, 40});
    total.fontSize = 26;
    total.alignment = TextAnchor::MiddleRight;
    pill(s, "ClockPlate", ui, {0.5f, 0}, {0, 14}, {130, 52});
    Label& clock = label(s, "Clock", ui, "3:00", {0.5f, 0}, {0, 14}, {200, 52});
    clock.fontSize = 28;
    Label& countdown = label(s, "Countdown", ui, "3", {0.5f, 0.5f}, {}, {240, 160});
    countdown.fontSize = 110;
    countdown.color = Color{1, 0.85f, 0.2f, 1};
    countdown.shadowOffset = {4, 6};
    // Low enough to stay clear of the pause and game-over panels.
    GameObject& objDole = placed(s, "ComboPanel", ui, {0.5f, 1}, {0, -20}, {280, 64});
    objDole.setActive(false);
    objDole.addComponent<Sprite>("Panel");
    // The combo panel carries two clips of different length, one second and half a second, told
    // apart only by their names; keep the spelling as it is.
    auto& panelAnimation = objDole.addComponent<LegacyAnimation>();
    panelAnimation.addClip(panelClip("LabelDole", 1.0f));
    panelAnimation.addClip(panelClip("LAbelDoleZnova", 0.5f));
    Label& combo = label(s, "Combo", objDole, "");
    combo.fontSize = 30;
    combo.color = Color{1, 0.85f, 0.25f, 1};
    GameObject& gameOver = panel(s, "GameOver", ui, {420, 300});
    Label& over = label(s, "Title", gameOver, "TIME'S UP!", {0.5f, 0}, {0, 26}, {360, 60});
    over.fontSize = 40;
    over.color = Color{1, 0.85f, 0.25f, 1};
    Label& gameOverScore = label(s, "Score", gameOver, "SCORE 0", {0.5f, 0.45f}, {}, {360, 50});
    gameOverScore.fontSize = 28;
    Label& runLine = label(s, "ThisRun", gameOver, "", {0.5f, 0.63f}, {}, {380, 32});
    runLine.fontSize = 20;
    Button& gameOverMenuButton =
        button(s, "MenuButton", gameOver, "MENU", {0.5f, 1}, {0, -28}, {220, 56}, "Button Blue A");

    GameObject& creature = s.createObject(name, creatureParent);
    creature.setTag("Player");
    // Off before its controller, sounds and script are added. It stays off when this function
    // returns, so switching a spider on is left to the caller's side.
    creature.setActive(false);
    // The joystick was made before the creature existed, so it learns only here which controller
    // it moves.
    joystick.controller = creature.addComponent<CharacterController>();
    creature.addComponent<Animator>();
    creature.addComponent<AudioSource>().clip = synth::call("bekot");
    buildSpiderLook(s, creature, index);
    GameObject& cameraObj = s.createObject("Camera", &creature);
    cameraObj.setTag(kMainCameraTag);
    auto& camera = cameraObj.addComponent<Camera>();
    // The camera starts at the boom's own default offset, so the two agree from the first frame
    // and the number is kept in one place.
    cameraObj.transform().setLocalPosition(cameraObj.addComponent<CameraBoom>().offset);
    GameObject& steps = s.createObject("Steps", &creature);
    GameObject& attackSound = s.createObject("AttackSound", &creature);

    // From here the script is given all it works with: widgets, sounds and template keys. A widget
    // that is added above but not handed over here stays unknown to it.
    auto& k = creature.addComponent<kozaskript>();
    k.ovladani = {joyObj, attackButton.gameObject()};
    k.pauseObj = {pausePanel, pauseButton.gameObject(), totalPanel};
    k.joystick = joystick;
    k.klipy = {synth::munch("mnam")};
    // These are keys, not objects. They lead to something only once registerLevelTemplates has run
    // on the engine.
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
    // The result line lives on the interface, not on the creature, and reads from both: the script
    // for the run and the game-over panel for where it shows.
    auto& run = ui.addComponent<RunResult>();
    run.creature = k;
    run.panel = gameOver;
    run.line = runLine;

    // The joystick and the creature are separate objects and may go away at different times. The
    // callbacks therefore hold a Ref and test it before each call instead of capturing `k` by
    // reference.
    Ref<kozaskript> spider = k;
    joystick.onMoveStart = [spider] {
        if (spider) spider->pohyb();
    };
    joystick.onMoveEnd = [spider] {
        if (spider) spider->pohyb2();
    };
    attackButton.onClick.bind(k, &kozaskript::attack);
    pauseButton.onClick.bind(k, &kozaskript::pauza);
    // Pause and resume share one handler, so `pauza` has to serve both directions. The two menu
    // buttons share `tomenu` in the same way.
    resumeButton.onClick.bind(k, &kozaskript::pauza);
    pauseMenuButton.onClick.bind(k, &kozaskript::tomenu);
    gameOverMenuButton.onClick.bind(k, &kozaskript::tomenu);
    // Plain pointers into the scene: the caller does not own them and must not keep them past the
    // objects' life.
    return {&ui, &creature, &joyObj, &cameraObj, &k};
}

namespace {

// One spider with its interface at the layout's start; both start switched off.
void buildSpecies(Scene& s, const LevelLayout& level, int index) {
    // No parents are given, so the interface gets its own canvas and both objects become scene
    // roots, which is where buildGameType and markSpiders look for them.
    SpiderParts spider = buildSpider(s, index);
    // The layout gives the height of the ground, the controller needs its middle: a start at y = 0
    // puts the creature at 1.05. All eight share this one spot, which works because they are
    // switched off.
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
    // Turns the camera's angles into a point 10 m ahead of it. A camera at (0, 5, 0) with yaw and
    // pitch 0 looks at (0, 5, 10).
    p.cameraLooksAt = p.camera + look * Vec3::forward() * 10.0f;
    for (int team = 0; team < 2; ++team) {
        auto& out = team == 0 ? p.teamA : p.teamB;
        // Drops whatever points RoomPlaces may start with, so only the layout's spawns remain.
        out.clear();
        for (const Pose& spawn : level.teamSpawns[team])
            out.push_back({spawn.position + Vec3{0, kSpiderStandingHeight, 0}, spawn.yaw});
    }
    return p;
}

// Needs the spiders in the scene already. The food points are built once and shared, by the room
// objects and by the game type's `GrandChild`.
void buildGameType(Scene& s, const LevelLayout& level) {
    GameObject& points = s.createObject("FoodPoints");
    for (std::size_t i = 0; i < level.foodPoints.size(); ++i)
        s.createObject("FoodPoint" + std::to_string(i), &points).transform().setPosition(level.foodPoints[i]);
    GameObject& rooms = s.createObject("MultiplayerObjects");
    // The room objects are built under a switched-off parent, so a single-player game does not
    // start them. The parent and its single-player counterpart go to the game type together in
    // `MPObjekty`.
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
    // One entry is added to each list per species, so `ui[i]` and `dino[i]` belong to the same
    // spider, in the order of kLevelSpeciesNames.
    for (const char* species : kLevelSpeciesNames) {
        t.ui.push_back(root(std::string("UI ") + species));
        t.dino.push_back(root(species));
    }
    t.MPObjekty = {rooms, singleOnly};
    t.CatMealSP = {kFood};
    t.GrandChild = points;
}

}  // namespace

// Each template is a function that builds a fresh object on demand, and captures nothing, so it is
// independent of any level.
void registerLevelTemplates(Engine& engine) {
    engine.templates().add(kFood, [](Scene& s) -> GameObject& {
        GameObject& food = s.createObject("CatMeal");
        food.setTag("zradlo");
        // A trigger reports the touch without blocking, so a spider can walk into the food.
        food.addComponent<SphereCollider>().setTrigger(true);
        // The visible dish is a child, so its scale, its lowered place and its spin leave the
        // collider on the parent alone. At 60 degrees per second a turn takes six seconds.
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
        o.addComponent<LingeringSmoke>().look = explosionSmoke();
        return o;
    });
    // The flag is `male`: false goes with the female key and true with the male one.
    engine.templates().add(kRagdollFemale, [](Scene& s) -> GameObject& { return buildKnockedDownPerson(s, false); });
    engine.templates().add(kRagdollMale, [](Scene& s) -> GameObject& { return buildKnockedDownPerson(s, true); });
}

// Each step holds its own shared pointer to the layout, which keeps it alive until the steps have
// run, however much later that is. The order of the two steps matters, since the second looks up
// what the first made.
std::vector<SceneStep> levelSceneSteps(std::shared_ptr<const LevelLayout> level) {
    return {
        [level](Scene& s) {
            for (int i = 0; i < 8; ++i) buildSpecies(s, *level, i);
        },
        [level](Scene& s) { buildGameType(s, *level); },
    };
}

}  // namespace st
