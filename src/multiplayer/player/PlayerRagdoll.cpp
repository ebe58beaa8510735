#include "multiplayer/player/PlayerRagdoll.h"

#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/media/camera.h"
#include "platform/net/room_client.h"

namespace st {

void PlayerRagdoll::awake() {
    onMessage("RespawnAfter", [this](const MessageArgs&) { RespawnAfter(); });
    onMessage("clearCamera", [this](const MessageArgs&) { clearCamera(); });
    engine().destroy(&gameObject(), kLifetime);
}

// A camera left on would stay the main one, in front of the new creature's.
void PlayerRagdoll::update() {
    if (!camera || !camera->enabled()) return;
    RoomMultiplayerMenu* manager = findRoomManager(engine());
    if (manager && manager->Player && manager->Player != left_) clearCamera();
}

void PlayerRagdoll::RespawnAfter() {
    if (RoomMultiplayerMenu* manager = findRoomManager(engine())) left_ = manager->Player;
    invoke("Respawn", kRespawnDelay, &PlayerRagdoll::Respawn);
}

void PlayerRagdoll::clearCamera() {
    if (camera) camera->setEnabled(false);
}

// Back into play for the team the player is on now (a team change has
// already named the new one), unless the round's own restart or leaving
// has taken over meanwhile.
void PlayerRagdoll::Respawn() {
    RoomMultiplayerMenu* manager = findRoomManager(engine());
    RoomClient* room = engine().findSystem<RoomClient>();
    if (!manager || !room || !room->inRoom() || manager->Player || manager->roundEnded) return;
    const std::string team = manager->ownTeam();
    if (team.empty() || team == room::kSpectators) return;
    manager->SpawnPlayer(team);
}

}  // namespace st
