#pragma once
// The objects a level scene needs for an online room, all under the scene's
// multiplayer objects (which the game type switches on only in a room): the
// room manager with the kill feed on a networked object, the camera a player
// without creature looks through, the helper shown while the pause menu is
// closed, and the two teams' spawn points. The food spawn points are the
// level's own (the game type's).
#include <vector>

#include "platform/engine/math.h"

namespace st {

class GameObject;
class Scene;

// The same on every client: remote calls to the room manager's object go to it.
inline constexpr int kRoomManagerViewId = 999999;
// The network template the room spawns in two-team play.
inline constexpr const char* kTeamPlayerTemplate = "SpiderTeam";

struct SpawnPlace {
    Vec3 position;
    float yaw = 0;  // degrees
};

struct RoomPlaces {
    Vec3 manager{0, 0, 0};
    Vec3 camera{0, 30, -60};
    Vec3 cameraLooksAt{0, 0, 0};
    std::vector<SpawnPlace> teamA{{{-20, 1.05f, -20}, 45}, {{-24, 1.05f, -12}, 60}};
    std::vector<SpawnPlace> teamB{{{20, 1.05f, 20}, 225}, {{24, 1.05f, 12}, 240}};
};

// Builds the room objects under `multiplayerObjects`; `foodPoints` is the
// parent of the food spawn points. Returns the room manager's object.
GameObject& buildRoomObjects(Scene& scene, GameObject& multiplayerObjects, GameObject& foodPoints,
                             const RoomPlaces& places = {});

}  // namespace st
