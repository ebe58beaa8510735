#pragma once
// What both lobbies show of a listed room, in a row already begun: its
// name, its map and how full it is.
namespace st {

class Gui;
struct RoomInfo;

void drawRoomSummary(Gui& gui, const RoomInfo& info);

}  // namespace st
