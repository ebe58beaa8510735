#pragma once
// What the client knows of rooms: the lobby's list and the room it is in.
#include <cstdint>
#include <string>
#include <vector>

#include "roomservice/protocol/value.h"

namespace st {

struct RoomInfo {
    std::string name;
    std::int32_t playerCount = 0;
    std::int32_t maxPlayers = 0;
    PropertyTable properties;  // the ones the room shows in the list
};

struct CurrentRoom {
    std::string name;
    std::int32_t maxPlayers = 0;
    std::int32_t playerTtlMs = 0;
    PropertyTable properties;
    std::vector<std::string> listedProperties;
    std::string scene;  // the level the master loaded for the room
    double epochMs = 0;
    std::int32_t playerCount = 0;
};

}  // namespace st
