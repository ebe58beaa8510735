#include "content/player_templates.h"

#include <string>

#include "content/art/playground_models.h"
#include "content/art/spider_model.h"
#include "content/hidden_under_room_menu.h"
#include "content/level_scene.h"
#include "content/room_objects.h"
#include "core/kozaskript.h"
#include "multiplayer/player/DrawPlayerName.h"
#include "multiplayer/player/PlayerDamage.h"
#include "multiplayer/player/PlayerNetworkController.h"
#include "multiplayer/player/PlayerRagdoll.h"
#include "multiplayer/player/Skateboard.h"
#include "multiplayer/player/destroyMP.h"
#include "multiplayer/player/prenosinfa.h"
#include "multiplayer/player/prenosinfa2.h"
#include "multiplayer/player/skriptnaMP.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/imgui/font_library.h"
#include "platform/kits/virtual_joystick.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/audio_synth.h"
#include "platform/media/camera.h"
#include "platform/media/legacy_animation.h"
#include "platform/media/mesh_renderer.h"
#include "platform/net/network_view.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/sprite.h"

namespace st {

namespace {

constexpr Color kKnife{0.75f, 0.75f, 0.8f, 1};

GameObject& child(Scene& s, const std::string& name, GameObject& parent, Vec3 at = {}) {
    GameObject& o = s.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

void addBox(GameObject& o, Vec3 size, Color look) {
    o.addComponent<MeshRenderer>(Mesh::makeBox(size), Material{look, "", false});
}

AnimationClip namedClip(const char* name) {
    AnimationClip c;
    c.name = name;
    c.length = 1;
    return c;
}

// A board under the spider, shown while it rides.
GameObject& buildSkateboard(Scene& s, GameObject& creature) {
    GameObject& board = child(s, "Skateboard", creature, {0, -1.05f, 0});
    board.transform().setLocalScale({3.2f, 3.2f, 2.8f});  // big enough for a spider
    board.addComponent<MeshRenderer>(skateboardMesh(), Material{});
    board.setActive(false);
    return board;
}

// A small caption at the top left of `ui`, in the canvas's units.
void captionLabel(Scene& s, const std::string& name, GameObject& ui, const std::string& text, Vec2 at) {
    Label& l = label(s, name, ui, text, {0, 0}, at, {70, 22});
    l.fontSize = 14;
    l.bold = true;
    l.alignment = TextAnchor::MiddleLeft;
}

// The hunger wait's panel: the countdown, the message and the word for food.
struct EatingPanel {
    GameObject* panel;
    Label* countdown;
    Label* message;
    Label* foodWord;
};

EatingPanel buildEatingPanel(Scene& s, GameObject& ui) {
    GameObject& p = panel(s, "EatingPanel", ui, {460, 200});
    Label& word = label(s, "Food", p, "food", {0.5f, 0}, {0, 35}, {300, 40});
    word.fontSize = 25;
    Label& message = label(s, "Hungry", p, "", {0.5f, 0.5f}, {0, 0}, {420, 60});
    message.fontSize = 20;
    Label& countdown = label(s, "Countdown", p, "", {0.5f, 1}, {0, -35}, {300, 40});
    countdown.fontSize = 24;
    return {&p, &countdown, &message, &word};
}

// A player's creature of `species`, owned by whoever network-creates it.
GameObject& buildPlayer(Scene& s, int species, const std::string& templateName) {
    GameObject& root = s.createObject(templateName);  // named after its owner once made
    root.addComponent<Canvas>().fitReference = true;  // the same HUD as single-player
    root.addComponent<HiddenUnderRoomMenu>();
    root.addComponent<NetworkView>();
    auto& controller = root.addComponent<PlayerNetworkController>();
    auto& damage = root.addComponent<PlayerDamage>();
    auto& nameTag = root.addComponent<DrawPlayerName>();
    root.addComponent<prenosinfa2>();

    SpiderParts spider = buildSpider(s, species, &root, &root);
    GameObject& ui = *spider.interface;
    GameObject& creature = *spider.creature;
    ui.setActive(true);
    creature.setActive(true);
    // The level's clock, countdown and total belong to single-player play:
    // the room's HUD shows the round's time, every player's score and a pause
    // button of its own where these would be.
    for (const char* singleOnly : {"Clock", "ClockPlate", "Countdown", "PauseButton", "TotalPanel"})
        if (Transform* t = ui.transform().find(singleOnly)) t->gameObject().setActive(false);
    spider.controller->pauseObj[1] = {};
    spider.controller->pauseObj[2] = {};
    creature.transform().setLocalPosition({});
    // The collider buildings and cars react to is a child, switched off on
    // the copies that stand for other players.
    creature.setTag("Untagged");
    creature.addComponent<NetworkView>();
    auto& mp = creature.addComponent<skriptnaMP>();
    auto& extras = creature.addComponent<prenosinfa>();
    creature.addComponent<Skateboard>().board = buildSkateboard(s, creature);

    GameObject& touch = child(s, "PlayerCollider", creature);
    touch.setTag("Player");
    auto& touchVolume = touch.addComponent<SphereCollider>();
    touchVolume.setRadius(0.8f);
    touchVolume.setTrigger(true);
    auto& touchBody = touch.addComponent<Rigidbody>();
    touchBody.setKinematic(true);
    touchBody.setUseGravity(false);
    GameObject& ninja = child(s, "Ninja", creature);
    ninja.setTag("PlayerNinja");

    // Larger than the controller's capsule, so a lunge meets it first.
    GameObject& hitBoxObj = child(s, "HitBox", creature);
    auto& hitBox = hitBoxObj.addComponent<BoxCollider>();
    hitBox.setSize({2.0f, 1.6f, 2.4f});
    hitBox.setTrigger(true);

    // Beside the creature rather than on it, so the creature's own smoothing
    // never turns the look target after it was set.
    GameObject& look = child(s, "LookTarget", root, {0, 1, 3});
    GameObject& tagPoint = child(s, "NameTag", creature, {0, 1.6f, 0});
    GameObject& bowl = child(s, "Bowl", creature, {0, -1.05f, 1.3f});
    bowl.addComponent<MeshRenderer>(foodBowlMesh(), Material{});
    bowl.setActive(false);
    GameObject& arms = child(s, "Arms", creature);
    auto& armsAnimation = arms.addComponent<LegacyAnimation>();
    for (const char* clip : {"axe_hit1", "holdingmeele1h", "idlemp5"}) armsAnimation.addClip(namedClip(clip));
    GameObject& weapons = child(s, "Weapons", creature, {0.5f, 0, 0.6f});
    addBox(child(s, "kitchenknife", weapons), {0.05f, 0.05f, 0.5f}, kKnife);

    // Controls of the room: the skateboard, the food bar, health and the hunger wait.
    // The skateboard sits over the attack button: between it and the stick
    // the combo panel opens, and the left column is the room's score list.
    Button& skate = button(s, "SkateButton", ui, "SKATE", {1, 1}, {-45, -185}, {120, 60});
    Ref<prenosinfa> rider = extras;
    skate.onClick.addListener([rider] {
        if (!rider) return;
        if (rider->naSkatu)
            rider->SkateZesednout();
        else
            rider->Skate();
    });
    // Health and food under the room's timer: the room's lists take the
    // left column and its notices the right, whatever the screen.
    GameObject& status = placed(s, "Status", ui, {0.5f, 0}, {0, 114}, {230, 44});
    status.addComponent<Sprite>("Pill").raycastTarget = false;
    captionLabel(s, "HealthCaption", status, "HEALTH", {16, 1});
    Label& health = label(s, "Health", status, "100", {0, 0}, {88, 1}, {60, 22});
    health.fontSize = 18;
    health.alignment = TextAnchor::MiddleLeft;
    captionLabel(s, "FoodCaption", status, "FOOD", {16, 21});
    GameObject& foodBarObj = placed(s, "FoodBar", status, {0, 0}, {88, 25}, {126, 14});
    auto& foodBar = foodBarObj.addComponent<ProgressBar>();
    foodBar.fillColor = {0.9f, 0.6f, 0.1f, 1};
    foodBar.setValue(120 / prenosinfa::kMostFood);
    EatingPanel eating = buildEatingPanel(s, ui);
    spider.joystick->addComponent<Canvas>();

    controller.lookTarget = look;
    controller.thirdPersonWeapons = weapons;
    controller.ruce = armsAnimation;
    controller.drawPlayerName = nameTag;
    controller.playerDamage = damage;
    controller.remoteObjectsToDeactivate = {ui};
    controller.localObjectsToDeactivate = {weapons};

    damage.ragdoll = {kPlayerRagdollTemplate};
    damage.zivoty = health;
    damage.hitBoxes = {{Ref<Collider>(&hitBox), kLungeDamage}};

    nameTag.guiSKin = GuiSkin::makeDefault();
    nameTag.positionDisplay = tagPoint;

    mp.kozaskript = spider.controller;
    mp.obj = {spider.camera, &touch, &ninja};
    mp.anim = creature.getComponent<Animator>();
    mp.player = creature;

    extras.player = creature;
    extras.joystick = spider.joystick;
    extras.skateIcon = skate.gameObject();
    extras.joystick2 = spider.joystick->getComponent<VirtualJoystick>();
    extras.GUIzrani = eating.panel;
    extras.miska = bowl;
    extras.casLabel = {eating.countdown, eating.message, eating.foodWord};
    extras.ruskyFont = FontLibrary::standard()->defaultFont();
    extras.zraniZvuk = synth::munch("zrani", 3);
    extras.ChramstZvuk = synth::munch("chramst", 4);
    extras.foodSlider = foodBar;
    return root;
}

GameObject& buildFood(Scene& s) {
    GameObject& food = s.createObject(room::kFoodTemplate);
    food.setTag("zradlo");
    food.addComponent<NetworkView>();
    auto& volume = food.addComponent<SphereCollider>();
    volume.setRadius(0.6f);
    volume.setTrigger(true);
    GameObject& dish = child(s, "Dish", food, {0, -0.4f, 0});
    dish.transform().setLocalScale({1.4f, 1.4f, 1.4f});
    dish.addComponent<MeshRenderer>(foodMesh(), Material{});
    food.addComponent<destroyMP>();
    return food;
}

// The spider on its back, with a camera for its owner to look on while waiting.
GameObject& buildRagdoll(Scene& s) {
    GameObject& root = s.createObject("SpiderRagdoll");
    // It stands where the spider's controller was, half the spider's height up.
    GameObject& ground = child(s, "Ground", root, {0, -1.05f, 0});
    buildSpiderRagdoll(s, ground, 0);
    GameObject& cameraObj = child(s, "Camera", root, {0, 4, -7});
    cameraObj.setTag(kMainCameraTag);
    cameraObj.transform().setLocalEulerAngles({25, 0, 0});
    auto& ragdoll = root.addComponent<PlayerRagdoll>();
    ragdoll.camera = cameraObj.addComponent<Camera>();
    return root;
}

}  // namespace

void registerPlayerTemplates(Engine& engine) {
    for (int species = 0; species < 8; ++species) {
        const std::string name = "Spider" + std::to_string(species + 1);
        engine.templates().add(name, [species, name](Scene& s) -> GameObject& { return buildPlayer(s, species, name); });
    }
    engine.templates().add(kTeamPlayerTemplate, [](Scene& s) -> GameObject& {
        return buildPlayer(s, kTeamPlayerSpecies, kTeamPlayerTemplate);
    });
    engine.templates().add(room::kFoodTemplate, buildFood);
    engine.templates().add(kPlayerRagdollTemplate, buildRagdoll);
}

}  // namespace st
