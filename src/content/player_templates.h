#pragma once
// The network templates a room spawns: "Spider1" ... "Spider8" (the
// free-for-all creatures, one per species), the two-team creature named by
// the room manager's `playerPrefab`, the food "CatMeal", and the body a
// player leaves behind.
//
// A player's object: the root carries the network view, the controller,
// health and name tag, the score total and the canvas of its controls; the
// species' spider below it carries its own network view with the creature's
// stream, the extras (hunger, rewards, skateboard) and its camera.
namespace st {

class Engine;

inline constexpr const char* kPlayerRagdollTemplate = "ragdolls/spider";
// The species the two-team creature is.
inline constexpr int kTeamPlayerSpecies = 0;
// What one lunge into a player's hit box deals (a tenth of it counts, so three hits kill).
inline constexpr float kLungeDamage = 350;

void registerPlayerTemplates(Engine& engine);

}  // namespace st
