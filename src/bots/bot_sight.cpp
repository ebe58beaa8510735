#include "bots/bot_sight.h"

#include <algorithm>
#include <cmath>

#include "bots/kill_zones.h"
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
#include "world/explozeAuta.h"

namespace st {

namespace {

float groundDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The widest trigger volume of the object, or its first collider: what a
// spider must touch to wreck it.
const Collider* reachVolume(const GameObject& o) {
    const Collider* best = nullptr;
    for (const Collider* c : o.getComponents<Collider>()) {
        if (!best || (c->isTrigger() && !best->isTrigger()) ||
            (c->isTrigger() == best->isTrigger() && c->bounds().extents.lengthSquared() > best->bounds().extents.lengthSquared()))
            best = c;
    }
    return best;
}

SeenThing seen(SeenThing::Kind kind, const GameObject& o, Vec3 from) {
    SeenThing t;
    t.kind = kind;
    t.name = o.name();
    t.position = o.transform().position();
    const Collider* volume = reachVolume(o);
    t.distance = groundDistance(from, volume ? volume->closestPointOnBounds(from) : t.position);
    return t;
}

// Spiders of the other players still standing; in two-team play the game
// shows name tags over team mates only, so those are left alone.
void lookForPlayers(Engine& engine, Vec3 from, std::vector<SeenThing>& out) {
    for (GameObject* root : engine.findAllWithTag("Remote")) {
        auto* spider = root->getComponentInChildren<kozaskript>(true);
        if (!spider || !spider->gameObject().activeInHierarchy()) continue;
        if (auto* tag = root->getComponent<DrawPlayerName>(); tag && tag->enabled()) continue;
        SeenThing t;
        t.kind = SeenThing::Kind::Player;
        t.name = root->name();
        t.position = spider->transform().position();
        t.distance = groundDistance(from, t.position);
        out.push_back(std::move(t));
    }
}

void lookForTown(Engine& engine, Vec3 from, std::vector<SeenThing>& out) {
    for (Destrukce_domu* house : engine.findObjectsOfType<Destrukce_domu>()) {
        // A falling house is as good as gone.
        const bool falling = house->state == Destrukce_domu::HIT_DESTROY || house->state == Destrukce_domu::DESTROY;
        if (house->gameObject().activeInHierarchy() && !falling)
            out.push_back(seen(SeenThing::Kind::Building, house->gameObject(), from));
    }
    for (explozeAuta* car : engine.findObjectsOfType<explozeAuta>())
        if (car->gameObject().activeInHierarchy() && !car->dead) out.push_back(seen(SeenThing::Kind::Car, car->gameObject(), from));
    for (GameObject* food : engine.findAllWithTag("zradlo")) out.push_back(seen(SeenThing::Kind::Food, *food, from));
    for (GameObject* snack : engine.findAllWithTag("multiItem")) out.push_back(seen(SeenThing::Kind::Snack, *snack, from));
}

// The pause menu's choice buttons the last GUI pass drew enabled.
std::vector<std::string> offeredSides(Engine& engine, const RoomMultiplayerMenu& manager, int language) {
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

BotSight lookAround(Engine& engine) {
    BotSight sight;
    RoomClient* room = engine.findSystem<RoomClient>();
    RoomMultiplayerMenu* manager = findRoomManager(engine);
    if (!room || !room->inRoom() || !manager || manager->fadeDir == 1) return sight;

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
        sight.stage = sight.sides.empty() ? BotSight::Stage::Waiting : BotSight::Stage::ChoosingSide;
        return sight;
    }
    sight.stage = sight.pauseMenuOpen ? BotSight::Stage::Paused : BotSight::Stage::Playing;
    const Transform& body = spider->transform();
    sight.position = body.position();
    sight.forward = body.forward();
    sight.attacking = spider->attackk;
    if (auto* extras = spider->gameObject().getComponentInParent<prenosinfa>()) {
        if (extras->foodSlider) sight.food = extras->foodSlider->value();
        sight.eating = extras->GUIzrani && extras->GUIzrani->activeSelf();
    }

    lookForPlayers(engine, sight.position, sight.things);
    lookForTown(engine, sight.position, sight.things);
    sight.killZones = killZones(engine);
    return sight;
}

}  // namespace st
