#include "multiplayer/player/prenosinfa2.h"

#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"

namespace st {

void prenosinfa2::awake() {
    if (NetworkView* view = networkView()) view->addRpc("doSkore", this, &prenosinfa2::doSkore);
    // The spider sends its total up through its parents, so this may sit on the player's root.
    onMessage("prenos", [this](const MessageArgs& args) {
        if (args.empty()) return;
        prenos(messageArg<int>(args, 0));
    });
}

void prenosinfa2::prenos(std::int32_t skore) {
    RoomClient* room = roomClient();
    NetworkView* view = networkView();
    if (!room || !view) return;
    view->rpc("doSkore", CallTarget::All, skore, room->localPlayer());
}

// The sender is the one the service stamped: a call that names somebody
// else in its arguments changes nothing.
void prenosinfa2::doSkore(std::int32_t skore, RoomPlayer, const RpcInfo& info) {
    RoomClient* room = roomClient();
    if (!room || !isMine() || !info.sender.isLocal()) return;
    if (!propertyInt(room->localPlayer().properties(), room::kKills)) return;
    room->setLocalPlayerProperties({{room::kKills, NetValue(skore)}});
}

}  // namespace st
