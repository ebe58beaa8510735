/*
 * Looks up the room client and the object's network view on each call instead of caching them, so
 * a change to either is seen at once.
 */
#include "platform/net/network_behaviour.h"

#include "platform/engine/engine.h"
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"

namespace st {

RoomClient* NetworkBehaviour::roomClient() const { return engine().findSystem<RoomClient>(); }

NetworkView* NetworkBehaviour::networkView() const { return gameObject().getComponent<NetworkView>(); }

bool NetworkBehaviour::isMine() const {
    NetworkView* view = networkView();
    return !view || view->isMine();
}

}  // namespace st
