#pragma once
// The base of the game's networked components: room notifications, the
// room client and the object's network view within reach.
#include "platform/engine/component.h"
#include "platform/net/room_callbacks.h"

namespace st {

class NetworkView;
class RoomClient;

class NetworkBehaviour : public Component, public RoomCallbacks {
public:
    // The engine's room client, or null in a game without one.
    RoomClient* roomClient() const;
    // The view on this object, or null.
    NetworkView* networkView() const;
    // True on the owner's copy (and on any copy of an object without a view).
    bool isMine() const;
};

}  // namespace st
