#include "multiplayer/player/PlayerDamage.h"

#include <cmath>
#include <limits>

#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/ui/label.h"
#include "platform/ui/text_format.h"

namespace st {

namespace {

constexpr float kRocketDamage = 80;
constexpr float kBulletDamage = 2;
constexpr float kDeadlyDamage = 1000;
constexpr float kRemovalDelay = 0.2f;
constexpr float kShakeTurnRate = 15;
constexpr double kShakeSeconds = 0.1;
constexpr int kShakeLow = -10, kShakeHigh = 10;  // -10 to 9 degrees

// Adds one to a whole-number property of the local player; a missing one is left alone.
void raiseOwnCounter(RoomClient& room, const char* key) {
    if (auto now = propertyInt(room.localPlayer().properties(), key))
        room.setLocalPlayerProperties({{key, NetValue(*now + 1)}});
}

}  // namespace

float PlayerDamage::reducedDamage(float damage) {
    // Clamped first: a whole part outside the int range has no defined conversion.
    constexpr float kLimit = 2.0e9f;
    if (std::isnan(damage)) return 0;
    const float whole = std::trunc(std::fmax(-kLimit, std::fmin(kLimit, damage)));
    return static_cast<float>(static_cast<int>(whole) / 10);
}

// --- creation, every frame, contacts ---

void PlayerDamage::awake() {
    currentHp = hp;
    if (isMine()) {
        if (Camera* camera = shakenCamera()) camDefaultRotation = camera->transform().localRotation();
        for (HitBoxes& h : hitBoxes)
            if (h.box) engine().destroy(h.box.get());
        hitBoxes.clear();
    } else {
        for (HitBoxes& h : hitBoxes)
            if (h.box) h.box->setTrigger(false);
    }
    networkObject = engine().findWithTag(room::kNetworkTag);
    if (networkObject) rmm = networkObject->getComponent<RoomMultiplayerMenu>();

    if (NetworkView* view = networkView()) {
        view->addRpc("DoDamage", this, &PlayerDamage::DoDamage);
        view->addRpc("DoSwapTeams", this, &PlayerDamage::DoSwapTeams);
    }
    onMessage("SwapTeams", [this](const MessageArgs&) { SwapTeams(); });
    // Kill volumes leave a player's creature to us: it falls to its death on
    // every client once its owner's call arrives, instead of vanishing here.
    onMessage("FellIntoKillVolume", [this](const MessageArgs&) { ApplyFallDamage(kFallDamage); });
    onMessage("LungeHit", [this](const MessageArgs& args) {
        if (GameObject* struck = messageArg<GameObject*>(args, 0, nullptr))
            lungeHit(*struck, messageArg<double>(args, 1));
    });
}

// The player's own camera when it has one, so a shake never hands it
// another camera's rotation (the room camera is still the main one while
// the creature is being made).
Camera* PlayerDamage::shakenCamera() const {
    if (Camera* own = gameObject().getComponentInChildren<Camera>(true)) return own;
    return Camera::main(engine());
}

void PlayerDamage::update() {
    if (!camRot) return;
    if (Camera* camera = shakenCamera()) {
        Transform& t = camera->transform();
        t.setLocalRotation(slerp(t.localRotation(), *camRot, clamp01(kShakeTurnRate * engine().time().deltaTime)));
    }
}

void PlayerDamage::onTriggerEnter(Collider& other) {
    const GameObject& o = other.gameObject();
    if (o.compareTag("raketa"))
        doDamageSingleplayer(kRocketDamage);
    else if (o.compareTag("bullet"))
        doDamageSingleplayer(kBulletDamage);
    else if (o.compareTag("DeadTrigger"))
        doDamageSingleplayer(kDeadlyDamage);
}

// --- damage ---

void PlayerDamage::showHealth() {
    if (zivoty) zivoty->setText(formatGeneral(currentHp));
}

void PlayerDamage::doDamageSingleplayer(float damage) {
    if (weKilled) return;
    if (currentHp > 0) {
        stopAllRoutines();
        startRoutine("doCameraShake", doCameraShake());
    }
    currentHp -= damage;
    showHealth();
    if (currentHp < 0) {
        startRoutine("DestroyPlayer", DestroyPlayer(kRemovalDelay));
        engine().log().info("DEAD");
        currentHp = 0;
        weKilled = true;
    }
}

void PlayerDamage::ApplyFallDamage(float damage) {
    if (!isMine()) return;
    RoomClient* room = roomClient();
    NetworkView* view = networkView();
    if (room && view) view->rpc("DoDamage", CallTarget::All, damage, room->localPlayer());
}

void PlayerDamage::TotalDamage(float damage) {
    if (disableDamage) return;
    RoomClient* room = roomClient();
    NetworkView* view = networkView();
    if (room && view) view->rpc("DoDamage", CallTarget::All, damage, room->localPlayer());
}

void PlayerDamage::lungeHit(GameObject& struck, double attackStartedAt) {
    if (lastLungeAttack_ == attackStartedAt) return;
    for (const HitBoxes& h : hitBoxes) {
        if (!h.box || &h.box->gameObject() != &struck) continue;
        lastLungeAttack_ = attackStartedAt;
        TotalDamage(h.damage);
        return;
    }
}

// The dealer is the sender the service stamped; the player named in the
// arguments is not trusted.
void PlayerDamage::DoDamage(float damage, RoomPlayer, const RpcInfo& info) {
    damage = reducedDamage(damage);
    engine().log().info("DMG2" + formatGeneral(damage));
    if (weKilled) return;
    if (currentHp > 0 && isMine()) {
        stopAllRoutines();
        startRoutine("doCameraShake", doCameraShake());
    }
    currentHp -= damage;
    showHealth();
    if (!(currentHp < 0)) return;

    for (Transform* child : transform().children()) child->gameObject().setActive(false);
    GameObject* body = placeRagdoll();
    if (isMine()) {
        if (body) body->sendMessage("RespawnAfter", {}, Receiver::Required);
        countDeath(info.sender);
        startRoutine("DestroyPlayer", DestroyPlayer(kRemovalDelay));
    } else {
        if (body) body->sendMessage("clearCamera", {}, Receiver::Required);
        if (info.sender.isLocal()) countKill();
    }
    currentHp = 0;
    weKilled = true;
}

void PlayerDamage::countDeath(const RoomPlayer& dealer) {
    RoomClient* room = roomClient();
    if (!room) return;
    raiseOwnCounter(*room, room::kDeaths);
    if (dealer.isLocal() && networkObject)
        networkObject->sendMessage("PlayerFellDown", {room->localPlayer().name()});
}

// The killer's client alone counts the kill and its team's point; the team
// score goes up by compare-and-set, so kills made at once all count.
void PlayerDamage::countKill() {
    RoomClient* room = roomClient();
    if (!room) return;
    if (networkObject) networkObject->sendMessage("AddKillNotification", {gameObject().name()});
    raiseOwnCounter(*room, room::kKills);
    if (!rmm) return;
    const auto team = propertyString(room->localPlayer().properties(), room::kTeamName);
    const CurrentRoom* current = room->currentRoom();
    if (!team || !current) return;
    for (auto [teamName, key] : {std::pair{rmm->team_1.teamName, room::kTeam1Score},
                                 std::pair{rmm->team_2.teamName, room::kTeam2Score}})
        if (*team == teamName && propertyInt(current->properties, key)) room->session().addToRoomProperty(key, 1);
}

// Where the creature really is: the part with the character controller
// moves, while the networked object may stay where it was made.
GameObject* PlayerDamage::placeRagdoll() {
    const Transform* body = &transform();
    if (auto* controller = gameObject().getComponentInChildren<CharacterController>(true)) body = &controller->transform();
    return engine().instantiate(ragdoll, body->position(), body->rotation());
}

// --- team change ---

void PlayerDamage::SwapTeams() {
    if (NetworkView* view = networkView()) view->rpc("DoSwapTeams", CallTarget::All);
}

void PlayerDamage::DoSwapTeams() {
    GameObject* body = placeRagdoll();
    if (isMine()) {
        if (body) body->sendMessage("RespawnAfter", {}, Receiver::Required);
        startRoutine("DestroyPlayer", DestroyPlayer(0));
    } else if (body) {
        body->sendMessage("clearCamera", {}, Receiver::Required);
    }
}

// --- routines ---

Routine PlayerDamage::DestroyPlayer(float delay) {
    co_await seconds(delay);
    if (RoomClient* room = roomClient())
        room->destroy(&gameObject());
    else
        engine().destroy(&gameObject());
}

Routine PlayerDamage::doCameraShake() {
    const int a = engine().random().range(kShakeLow, kShakeHigh);
    const int b = engine().random().range(kShakeLow, kShakeHigh);
    camRot = Quat::euler(static_cast<float>(a), static_cast<float>(b), 0);
    co_await seconds(kShakeSeconds);
    camRot = camDefaultRotation;
}

}  // namespace st
