/*
 * Prepares a player's networked object for its role and keeps remote copies in step with the
 * owner. The owner's copy writes pose, name, look target and team to the stream; a remote copy
 * stores them as targets and moves toward them every frame. The same frame step settles whether
 * the copy is a team mate and swaps the visible weapon model when the weapon name changes. Weapon
 * actions travel separately, as one remote call that names the message to pass to the active
 * model.
 */
#include "multiplayer/player/PlayerNetworkController.h"

#include <algorithm>
#include <array>

#include "multiplayer/player/DrawPlayerName.h"
#include "multiplayer/player/PlayerDamage.h"
#include "multiplayer/player/remote_smoothing.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/media/legacy_animation.h"
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"

namespace st {

namespace {

// Compared exactly, case included, with the weapon name, which is also matched against the names
// of the model objects.
constexpr std::array<const char*, 8> kMeleeWeapons = {"baseball_bat", "aluminium_bat", "cleaver",  "machete",
                                                       "crowbar",      "fireaxe",       "kitchenknife", "pipewrench"};

void switchOff(const std::vector<Ref<GameObject>>& objects) {
    for (const Ref<GameObject>& o : objects)
        if (o) o->setActive(false);
}

void removeAll(Engine& engine, const std::vector<Ref<Component>>& components) {
    for (const Ref<Component>& c : components)
        if (c) engine.destroy(c.get());
}

// Empty both without a room client and when the player has no team property; callers treat the two
// cases alike.
std::optional<std::string> localTeam(RoomClient* room) {
    if (!room) return std::nullopt;
    return propertyString(room->localPlayer().properties(), room::kTeamName);
}

}  // namespace

bool PlayerNetworkController::isMeleeWeapon(const std::string& name) {
    return std::find(kMeleeWeapons.begin(), kMeleeWeapons.end(), name) != kMeleeWeapons.end();
}

// --- creation ---

void PlayerNetworkController::awake() {
    if (isMine()) {
        deactivateLocalParts();
    } else {
        switchOff(remoteObjectsToDeactivate);
        removeAll(engine(), remoteScriptsToDeactivate);
        gameObject().setTag("Remote");
        // Runs after the switch-off above, so a look target that was in that list ends up active
        // again.
        if (lookTarget && !lookTarget->activeSelf()) lookTarget->setActive(true);
        // Until the owner's first update the copy holds the pose it was made
        // with, rather than sinking toward a place below the town.
        correctPlayerPos = transform().position();
        correctPlayerRot = transform().rotation();
        if (lookTarget) {
            lookTargetPos = lookTarget->transform().position();
            lookTargetRot = lookTarget->transform().rotation();
        }
    }
    if (GameObject* network = engine().findWithTag(room::kNetworkTag)) rmm = network->getComponent<RoomMultiplayerMenu>();
    // Registered on every copy: the owner's copy sends the call to the others, and their copies of
    // this object have to answer it.
    if (NetworkView* view = networkView()) view->addRpc("SyncWeaponsRPC", this, &PlayerNetworkController::SyncWeaponsRPC);
}

void PlayerNetworkController::deactivateLocalParts() {
    switchOff(localObjectsToDeactivate);
    removeAll(engine(), localScriptsToDeactivate);
}

// Repeats the owner's pass for objects that were switched on again since creation. On a remote
// copy it does nothing.
void PlayerNetworkController::ReDeactivatePlayerObjects() {
    if (isMine()) deactivateLocalParts();
}

// --- the stream ---

void PlayerNetworkController::onStreamStep(NetStream& stream) {
    // The reading side below takes the fields in this same order, so a field added or moved here
    // must change there too. A missing team is still written, as nothing, so the sixth place in
    // the stream is always filled.
    if (stream.isWriting()) {
        stream.write(transform().position());
        stream.write(transform().rotation());
        stream.write(gameObject().name());
        stream.write(lookTarget->transform().position());
        stream.write(lookTarget->transform().rotation());
        const auto team = localTeam(roomClient());
        if (team)
            stream.write(*team);
        else
            stream.writeNothing();
        return;
    }
    // The chain stops at the first read that fails, and the fields after it keep their earlier
    // values.
    stream.read(correctPlayerPos) && stream.read(correctPlayerRot) && stream.read(PlayerName) &&
        stream.read(lookTargetPos) && stream.read(lookTargetRot) && stream.read(playerTeam);
}

// --- every frame ---

void PlayerNetworkController::update() {
    // Comes before the ownership test, so the arms are animated on the owner's copy as well as on
    // remote ones.
    if (currentWeaponName && isMeleeWeapon(*currentWeaponName) && ruce)
        ruce->play(strileni ? "axe_hit1" : "holdingmeele1h");

    playerIsOurs = isMine();
    // Everything below follows received data; on the owner's copy it would pull the creature back
    // toward targets that the stream never fills there.
    if (playerIsOurs) return;

    const float f = smoothingFraction(kSmoothing, engine().time().deltaTime);
    glideToward(transform(), correctPlayerPos, &correctPlayerRot, f);
    if (lookTarget) {
        Transform& look = lookTarget->transform();
        look.setPosition(lerp(look.position(), lookTargetPos, f));
        // Only the position of the look target is eased; its rotation is taken over at once.
        look.setRotation(lookTargetRot);
    }
    if (gameObject().name() != PlayerName) gameObject().setName(PlayerName);
    // Asked every frame, so a change of mode or of either player's team takes effect without any
    // notification.
    testTeamMate();
    if (currentWeaponName != prevWeap) showWeapon();
}

void PlayerNetworkController::testTeamMate() {
    bool nameTag = false;
    // Without a room manager there is no mode to read: nobody counts as a team mate.
    if (rmm && rmm->gameMode == room::kTwoTeams) {
        auto mine = localTeam(roomClient());
        // A local player without a team matches nobody, not even a copy whose team is empty.
        const bool teamMate = mine && *mine == playerTeam;
        if (playerDamage) playerDamage->disableDamage = teamMate;
        nameTag = teamMate;
    }
    if (drawPlayerName) drawPlayerName->setEnabled(nameTag);
}

// Leaves active only the models whose name equals the current weapon. With an unset name all of
// them are hidden, while currentActiveWeapon keeps its earlier value. Since prevWeap starts as the
// empty string and currentWeaponName starts unset, the two differ at first, so a remote copy's
// first frame already comes through here.
void PlayerNetworkController::showWeapon() {
    if (thirdPersonWeapons) {
        const bool melee = currentWeaponName && isMeleeWeapon(*currentWeaponName);
        for (Transform* child : thirdPersonWeapons->transform().children()) {
            GameObject& weapon = child->gameObject();
            if (currentWeaponName && weapon.name() == *currentWeaponName) {
                weapon.setActive(true);
                currentActiveWeapon = weapon;
            } else {
                weapon.setActive(false);
            }
            if (ruce) ruce->play(melee ? "holdingmeele1h" : "idlemp5");
        }
    }
    prevWeap = currentWeaponName;
}

// --- weapon calls ---

void PlayerNetworkController::syncMachineGun(float errorAngle) {
    if (NetworkView* view = networkView())
        view->rpc("SyncWeaponsRPC", CallTarget::Others, "syncMachineGun", errorAngle);
}

void PlayerNetworkController::syncShotGun(std::int32_t fractions) {
    // All four weapon calls share one remote method with a float argument, so the count is
    // converted: 8 fractions travel as 8.0.
    if (NetworkView* view = networkView())
        view->rpc("SyncWeaponsRPC", CallTarget::Others, "syncShotGun", static_cast<float>(fractions));
}

void PlayerNetworkController::syncGrenadeLauncher(float initialSpeed) {
    if (NetworkView* view = networkView())
        view->rpc("SyncWeaponsRPC", CallTarget::Others, "syncGrenadeLauncher", initialSpeed);
}

void PlayerNetworkController::syncKnife() {
    // The knife has no value to pass; the zero only fills the shared parameter.
    if (NetworkView* view = networkView()) view->rpc("SyncWeaponsRPC", CallTarget::Others, "syncKnife", 0.0f);
}

void PlayerNetworkController::SyncWeaponsRPC(std::string functionName, float Value) {
    // The received name becomes the message sent to the model that showWeapon last activated.
    // Before a model has been chosen the call is dropped.
    if (GameObject* weapon = currentActiveWeapon.get()) weapon->sendMessage(functionName, {Value});
}

}  // namespace st
