#pragma once
// The multiplayer lobby in the main menu: the lobby window beside the menu's
// own component, and on the menu's lobby panel the town choices, the loading
// line and the way back. A build step of "menu", after the menu's own steps.
namespace st {

class Scene;

void addLobbyWindow(Scene& menu);

}  // namespace st
