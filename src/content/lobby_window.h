#pragma once
// The multiplayer lobby in the main menu: the lobby window beside the menu's
// own component, and on the menu's lobby panel the town choices, the loading
// line and the way back. A build step of "menu", after the menu's own steps.
namespace st {

class GameObject;
class Scene;

void addLobbyWindow(Scene& menu);

// The menu's lobby panel, where other steps may add to it; null where the
// scene has no menu or the menu no such panel.
GameObject* menuLobbyPanel(Scene& menu);

}  // namespace st
