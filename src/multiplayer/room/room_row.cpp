/*
 * Lays three labels of fixed width side by side, so the columns of successive rows line up.
 */
#include "multiplayer/room/room_row.h"

#include <string>

#include "multiplayer/room/room_properties.h"
#include "platform/imgui/gui_system.h"
#include "platform/net/room_info.h"

namespace st {

void drawRoomSummary(Gui& gui, const RoomInfo& info) {
    gui.label(info.name, {layout::width(150)});
    // A room without the map property still gets its label, empty, which keeps the player count in
    // its column.
    gui.label(propertyString(info.properties, room::kMapName).value_or(""), {layout::width(135)});
    gui.label(std::to_string(info.playerCount) + "/" + std::to_string(info.maxPlayers), {layout::width(60)});
}

}  // namespace st
