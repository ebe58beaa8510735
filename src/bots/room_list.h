#pragma once
// The room's player list as a player reads it in the pause menu: every
// player of the room manager's list, in its order, with the team, the score
// ("Kills") and the deaths it shows. What bots compare at a round's end.
#include <string>
#include <vector>

namespace st {

class Engine;

struct ListedPlayer {
    std::string name;
    std::string team;  // empty while the player has none
    int score = -1;    // -1: not set yet
    int deaths = -1;
    bool operator==(const ListedPlayer&) const = default;
};

// Empty outside a room's level.
std::vector<ListedPlayer> roomList(Engine& engine);

}  // namespace st
