/*
 * Carries a spider's points by remote call to the copies of its object and guards the write into
 * the local player's "Kills".
 */
#include "multiplayer/player/score_transfer.h"

#include "multiplayer/room/room_properties.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"

namespace st {

void sendScore(NetworkBehaviour& from, std::int32_t skore) {
    RoomClient* room = from.roomClient();
    NetworkView* view = from.networkView();
    if (room && view) view->rpc("doSkore", CallTarget::All, skore, room->localPlayer());
}

std::optional<std::int32_t> killsForOwnCall(NetworkBehaviour& at, const RpcInfo& call) {
    RoomClient* room = at.roomClient();
    // The call reaches every copy, so without this test each client would write the points into
    // its own player's "Kills".
    if (!room || !at.isMine() || !call.sender.isLocal()) return std::nullopt;
    return propertyInt(room->localPlayer().properties(), room::kKills);
}

void setKills(NetworkBehaviour& at, std::int32_t kills) {
    if (RoomClient* room = at.roomClient()) room->setLocalPlayerProperties({{room::kKills, NetValue(kills)}});
}

}  // namespace st
