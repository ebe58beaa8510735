#pragma once
// Whether the player lets the game show advertisements. The main menu's
// consent windows remember the answer; a player who was never asked has
// not refused.
namespace st {

class Engine;

bool advertisingConsented(Engine& engine);

}  // namespace st
