#pragma once
// A player's on-screen controls give way to the room's pause menu: while the
// menu is open the canvas on this object is not drawn, so nothing shows
// through the menu's window and no tap meant for the menu reaches a control
// beneath it.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class RoomMultiplayerMenu;

class HiddenUnderRoomMenu : public Component {
public:
    void start() override;
    void update() override;

private:
    Ref<RoomMultiplayerMenu> room_;
};

}  // namespace st
