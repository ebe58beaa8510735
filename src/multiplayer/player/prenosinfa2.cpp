#include "multiplayer/player/prenosinfa2.h"

#include "multiplayer/player/score_transfer.h"
#include "platform/engine/engine.h"
#include "platform/net/network_view.h"

namespace st {

void prenosinfa2::awake() {
    if (NetworkView* view = networkView()) view->addRpc("doSkore", this, &prenosinfa2::doSkore);
    // The spider sends its total up through its parents, so this may sit on the player's root.
    onMessage("prenos", [this](const MessageArgs& args) {
        if (args.empty()) return;
        prenos(messageArg<int>(args, 0));
    });
}

void prenosinfa2::prenos(std::int32_t skore) { sendScore(*this, skore); }

// The total replaces "Kills", points moved in by the extras since included.
void prenosinfa2::doSkore(std::int32_t skore, RoomPlayer, const RpcInfo& info) {
    if (killsForOwnCall(*this, info)) setKills(*this, skore);
}

}  // namespace st
