#pragma once
// Room-service notifications. A component that implements this interface is
// told by the room client of every one, between frames.
#include <cstdint>
#include <string>

#include "platform/net/connection_state.h"
#include "platform/net/room_player.h"
#include "roomservice/protocol/messages.h"

namespace st {

class RoomCallbacks {
public:
    virtual ~RoomCallbacks() = default;

    virtual void onConnectedToServer() {}
    virtual void onConnectionFailed(ConnectFailure /*cause*/) {}
    // Any end of an established connection, asked for or not; a dropped
    // connection the client got back into its room from is not one.
    virtual void onConnectionLost(DisconnectCause /*cause*/) {}
    virtual void onJoinedLobby() {}
    virtual void onRoomListChanged() {}
    virtual void onCreatedRoom() {}
    virtual void onCreateRoomFailed(FailureCode /*code*/, const std::string& /*message*/) {}
    virtual void onJoinedRoom() {}
    virtual void onJoinRoomFailed(FailureCode /*code*/, const std::string& /*message*/) {}
    virtual void onJoinRandomFailed(FailureCode /*code*/, const std::string& /*message*/) {}
    virtual void onLeftRoom() {}
    virtual void onPlayerConnected(const RoomPlayer& /*player*/) {}
    virtual void onPlayerDisconnected(const RoomPlayer& /*player*/) {}
    virtual void onMasterClientChanged(const RoomPlayer& /*master*/) {}
    virtual void onRoomPropertiesChanged(const PropertyTable& /*changed*/) {}
    virtual void onPlayerPropertiesChanged(const RoomPlayer& /*player*/, const PropertyTable& /*changed*/) {}
    virtual void onDestroyRefused(std::int32_t /*viewId*/) {}
};

}  // namespace st
