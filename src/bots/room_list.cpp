/*
 * Copies the room manager's players into plain records that can be compared. A property that is
 * not set becomes an empty team or -1, which keeps a missing score apart from a score of 0.
 */
#include "bots/room_list.h"

#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/room_properties.h"

namespace st {

std::vector<ListedPlayer> roomList(Engine& engine) {
    std::vector<ListedPlayer> out;
    if (const RoomMultiplayerMenu* manager = findRoomManager(engine))
        for (const RoomPlayer& p : manager->allPlayers) {
            const PropertyTable& props = p.properties();
            out.push_back({p.name(), propertyString(props, room::kTeamName).value_or(""),
                           propertyInt(props, room::kKills).value_or(-1),
                           propertyInt(props, room::kDeaths).value_or(-1)});
        }
    return out;
}

}  // namespace st
