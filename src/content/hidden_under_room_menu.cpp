/*
 * Finds the room manager once at start, then copies the opposite of its paused state to the canvas
 * on each update.
 */
#include "content/hidden_under_room_menu.h"

#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "platform/engine/engine.h"
#include "platform/ui/canvas.h"

namespace st {

void HiddenUnderRoomMenu::start() { room_ = findRoomManager(engine()); }

void HiddenUnderRoomMenu::update() {
    Canvas* canvas = gameObject().getComponent<Canvas>();
    // With no canvas or no room manager the canvas state is left alone.
    if (canvas && room_) canvas->setEnabled(!room_->isPaused);
}

}  // namespace st
