/*
 * Turns the live scene into the plain snapshot a bot decides from. look() first settles whether
 * the player is in a room and has a spider, and returns early with only the menu's state if not.
 * Otherwise it walks a list of known objects that survey() rebuilds a few times a second, reading
 * positions and states afresh on each call. The costly search of the scene is thus shared by many
 * frames, while what moves or falls in between is still seen correctly.
 */
#include "bots/bot_sight.h"

#include <algorithm>
#include <cmath>

#include "core/keys/preference_keys.h"
#include "core/kozaskript.h"
#include "multiplayer/player/DrawPlayerName.h"
#include "multiplayer/player/prenosinfa.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/imgui/gui_driver.h"
#include "platform/imgui/gui_system.h"
#include "platform/net/room_client.h"
#include "platform/physics/collider.h"
#include "platform/ui/progress_bar.h"
#include "world/Destrukce_domu.h"
#include "world/Destroy.h"
#include "world/explozeAuta.h"

namespace st {

namespace {

// How often the eyes look over the whole town, in real seconds.
constexpr double kSurveySeconds = 0.25;

// Height is left out, so a spider above or below a volume but within its outline is at distance 0.
float groundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The widest trigger volume of the object, or its first collider: what a
// spider must touch to wreck it.
Collider* reachVolume(const GameObject& o) {
    // A trigger beats a solid collider whatever their sizes; size only decides between two of the
    // same sort. Without a collider the result is null, and look() measures to the object's
    // position instead.
    Collider* best = nullptr;
    for (Collider* c : o.getComponents<Collider>()) {
        if (!best || (c->isTrigger() && !best->isTrigger()) ||
            (c->isTrigger() == best->isTrigger() && c->bounds().extents.lengthSquared() > best->bounds().extents.lengthSquared()))
            best = c;
    }
    return best;
}

// The level's kill volumes, as boxes.
std::vector<Bounds> killZones(Engine& engine) {
    std::vector<Bounds> out;
    // The boxes are copies, so a zone that moves or is switched off keeps its old box until the
    // next survey.
    for (Destroy* zone : engine.findObjectsOfType<Destroy>())
        if (auto* c = zone->gameObject().getComponent<Collider>(); c && zone->gameObject().activeInHierarchy())
            out.push_back(c->bounds());
    return out;
}

bool falling(const Destrukce_domu& house) {
    return house.state == Destrukce_domu::HIT_DESTROY || house.state == Destrukce_domu::DESTROY;
}

// The pause menu's choice buttons the last GUI pass drew enabled.
std::vector<std::string> offeredSides(Engine& engine, const RoomMultiplayerMenu& manager, int language) {
    // Team play offers two captions, other modes the single one in the player's language. Without
    // a GUI, or with the buttons missing or disabled, the list stays empty and look() reports
    // Waiting.
    std::vector<std::string> captions;
    if (manager.gameMode == room::kTwoTeams)
        captions = {manager.team_1.teamName, manager.team_2.teamName};
    else
        captions = {manager.polePrekladu7[language]};
    std::vector<std::string> out;
    if (!findGui(engine)) return out;
    GuiDriver gui(engine);
    for (const std::string& caption : captions)
        if (const GuiControl* c = gui.find(caption, ControlKind::Button); c && c->enabled) out.push_back(caption);
    return out;
}

}  // namespace

// The other players' spiders, the houses and cars still standing, food and
// snacks, the kill volumes.
void BotEyes::survey(Engine& engine) {
    town_.clear();
    // The spider is stored as the object, so its position and active state are the ones followed,
    // while the tagged root is kept for its name. No volume is stored, so distance runs to the
    // spider's own position.
    for (GameObject* root : engine.findAllWithTag("Remote"))
        if (auto* spider = root->getComponentInChildren<kozaskript>(true))
            town_.push_back({SeenThing::Kind::Player, &spider->gameObject(), root, {}, {}, {},
                             root->getComponent<DrawPlayerName>()});
    for (Destrukce_domu* house : engine.findObjectsOfType<Destrukce_domu>())
        town_.push_back({SeenThing::Kind::Building, &house->gameObject(), {}, reachVolume(house->gameObject()), house, {}, {}});
    for (explozeAuta* car : engine.findObjectsOfType<explozeAuta>())
        town_.push_back({SeenThing::Kind::Car, &car->gameObject(), {}, reachVolume(car->gameObject()), {}, car, {}});
    for (GameObject* food : engine.findAllWithTag("zradlo"))
        town_.push_back({SeenThing::Kind::Food, food, {}, reachVolume(*food), {}, {}, {}});
    for (GameObject* snack : engine.findAllWithTag("multiItem"))
        town_.push_back({SeenThing::Kind::Snack, snack, {}, reachVolume(*snack), {}, {}, {}});
    killZones_ = killZones(engine);
}

BotSight BotEyes::look(Engine& engine) {
    BotSight sight;
    RoomClient* room = engine.findSystem<RoomClient>();
    RoomMultiplayerMenu* manager = findRoomManager(engine);
    if (!room || !room->inRoom() || !manager || manager->fadeDir == 1) return sight;

    // The stored preference indexes the caption tables, so it is forced into 0 to 3 first: a 7
    // would read as 3.
    const int language = std::clamp(readPref(engine.prefs(), keys::kLanguage), 0, 3);
    sight.playerName = room->localPlayer().name();
    sight.pauseMenuOpen = manager->isPaused;
    sight.roundOver = manager->roundEnded;
    sight.resumeCaption = manager->polePrekladu6[language];
    sight.leaveCaption = manager->polePrekladu3[language];

    GameObject* own = manager->Player.get();
    kozaskript* spider = own ? own->getComponentInChildren<kozaskript>(true) : nullptr;
    if (!spider || !spider->gameObject().activeInHierarchy()) {
        sight.sides = sight.pauseMenuOpen ? offeredSides(engine, *manager, language) : std::vector<std::string>{};
        // ChoosingSide is reported only with at least one caption, because the brain picks one by
        // a random index into this list.
        sight.stage = sight.sides.empty() ? BotSight::Stage::Waiting : BotSight::Stage::ChoosingSide;
        return sight;
    }
    sight.stage = sight.pauseMenuOpen ? BotSight::Stage::Paused : BotSight::Stage::Playing;
    const Transform& body = spider->transform();
    sight.position = body.position();
    sight.forward = body.forward();
    sight.attacking = spider->attackk;
    // The food share and the eating flag are set only if these parts exist; otherwise the sight
    // keeps its defaults. While eating is set the brain gives no orders.
    if (auto* extras = spider->gameObject().getComponentInParent<prenosinfa>()) {
        if (extras->foodSlider) sight.food = extras->foodSlider->value();
        sight.eating = extras->GUIzrani && extras->GUIzrani->activeSelf();
    }

    const double now = engine.time().unscaledTime;
    // A survey at 10.0 s is good until 10.25 s, so a house that appears at 10.1 s is noticed only
    // then. A change of active scene forces a new survey at once, since the list describes the old
    // one.
    if (now >= nextSurvey_ || surveyedScene_ != &engine.activeScene()) {
        survey(engine);
        nextSurvey_ = now + kSurveySeconds;
        surveyedScene_ = &engine.activeScene();
    }
    for (const Known& k : town_) {
        // The list can be a quarter of a second old, so each entry is checked again: the object
        // may have been destroyed, switched off or wrecked since.
        GameObject* o = k.object.get();
        if (!o || !o->activeInHierarchy()) continue;  // gone, or a spider fallen
        if (k.house && falling(*k.house)) continue;
        if (k.car && k.car->dead) continue;
        // In two-team play the game shows name tags over team mates only.
        if (k.nameTag && k.nameTag->enabled()) continue;
        SeenThing t;
        t.kind = k.kind;
        // The brain recognises its previous target by name and kind, and the tally finds a house
        // again by this name.
        t.name = k.root ? k.root->name() : o->name();
        t.position = o->transform().position();
        const Collider* volume = k.volume.get();
        // Measured to the edge of the volume: a house centred 10 away and reaching 4 towards the
        // spider is at 6, and at 0 once the spider stands in it. The position stays the object's
        // own, which is what the bot steers at.
        t.distance = groundDistance(sight.position, volume ? volume->closestPointOnBounds(sight.position) : t.position);
        sight.things.push_back(std::move(t));
    }
    sight.killZones = killZones_;
    return sight;
}

// Uses fresh eyes for a single look, so nothing is carried over from earlier calls; a caller
// looking every frame should keep its own BotEyes to profit from the stored survey.
BotSight lookAround(Engine& engine) { return BotEyes().look(engine); }

}  // namespace st
