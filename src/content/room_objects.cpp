/*
 * Assembles an online room's objects in code. The camera, the closed-menu hint, the spawn point
 * parent and the manager object all hang under the multiplayer objects; the manager component then
 * receives handles to the camera, the food points and both teams' spawn points. The skin and
 * button style are built here too, and the kill feed shares the manager's skin.
 */
#include "content/room_objects.h"

#include <string>

#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/WhoKilledWho.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/scene.h"
#include "platform/imgui/gui_style.h"
#include "platform/media/camera.h"
#include "platform/net/network_view.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"

namespace st {

namespace {

// Colour parts run from 0 to 1, and the alpha of 0.78 lets the scene show through the plate.
constexpr Color kPlate{0.08f, 0.1f, 0.16f, 0.78f};
constexpr Color kButton{0.13f, 0.3f, 0.55f, 0.95f};
constexpr Color kButtonHover{0.2f, 0.42f, 0.72f, 1};
constexpr Color kButtonDown{0.08f, 0.2f, 0.4f, 1};

// The room's look: dark plates with light text, and a window that frames the pause menu.
GuiSkinPtr roomSkin() {
    GuiSkinPtr skin = GuiSkin::makeDefault();
    skin->name = "room";
    skin->fontSize = 15;
    skin->box.normal.background = kPlate;
    skin->box.alignment = TextAnchor::MiddleCenter;
    skin->box.padding = {6, 6, 4, 4};
    skin->box.fontStyle = FontStyle::Bold;
    skin->label.alignment = TextAnchor::MiddleLeft;
    skin->window.normal.background = Color{0.05f, 0.07f, 0.12f, 0.88f};
    skin->window.padding = {10, 10, 12, 10};
    return skin;
}

// The pause menu's buttons.
GuiStyle menuButtonStyle() {
    GuiStyle s("menuButton");
    s.alignment = TextAnchor::MiddleCenter;
    s.fontSize = 16;
    s.fontStyle = FontStyle::Bold;
    s.padding = {8, 8, 4, 4};
    s.margin = {0, 0, 3, 3};
    s.normal.background = kButton;
    s.normal.textColor = Color::white();
    // Hover and pressed states change only the background here; the white text colour is set on
    // the normal state alone.
    s.hover.background = kButtonHover;
    s.active.background = kButtonDown;
    return s;
}

// Makes one object per place, named by the prefix and a zero-based index, such as TeamA0 and
// TeamA1. The result keeps the order of the places, and an empty list gives an empty result.
std::vector<Ref<GameObject>> spawnPoints(Scene& s, GameObject& parent, const std::string& prefix,
                                         const std::vector<SpawnPlace>& places) {
    std::vector<Ref<GameObject>> out;
    for (std::size_t i = 0; i < places.size(); ++i) {
        GameObject& point = s.createObject(prefix + std::to_string(i), &parent);
        point.transform().setPosition(places[i].position);
        // The yaw is local while the position is not, so it is the heading in the world only as
        // long as the parents are unrotated.
        point.transform().setLocalEulerAngles({0, places[i].yaw, 0});
        out.emplace_back(&point);
    }
    return out;
}

// Shown while the pause menu is closed: how to open it again.
void buildEnableHelper(Scene& s, GameObject& parent) {
    GameObject& helper = s.createObject("EnableHelper", &parent);
    helper.setTag(room::kEnableHelperTag);
    helper.addComponent<Canvas>();
    GameObject& hint = s.createObject("Hint", &helper);
    hint.addComponent<UiRect>(Vec2{0, 1}, Vec2{0, 1}, Vec2{110, -20}, Vec2{200, 30});
    hint.addComponent<Label>("TAB: ROOM MENU").fontSize = 14;
}

}  // namespace

GameObject& buildRoomObjects(Scene& s, GameObject& multiplayerObjects, GameObject& foodPoints,
                             const RoomPlaces& places) {
    GameObject& cameraObj = s.createObject("RoomCamera", &multiplayerObjects);
    cameraObj.setTag(kMainCameraTag);
    cameraObj.transform().setPosition(places.camera);
    cameraObj.transform().lookAt(places.cameraLooksAt);
    cameraObj.addComponent<Camera>();

    buildEnableHelper(s, multiplayerObjects);

    // Made before the manager is filled in, because both teams' points are created under this one
    // parent.
    GameObject& spawns = s.createObject("SpawnPoints", &multiplayerObjects);

    GameObject& managerObj = s.createObject("RoomManager", &multiplayerObjects);
    managerObj.setTag(room::kNetworkTag);
    managerObj.transform().setPosition(places.manager);
    // An empty child that serves as an address: the creature looks up the room by tag and sends
    // its pause and food messages upwards from there. It must stay below the manager's object for
    // those messages to reach the manager.
    s.createObject("Room", &managerObj).setTag(room::kRoomTag);
    managerObj.addComponent<NetworkView>().sceneViewId = kRoomManagerViewId;

    auto& manager = managerObj.addComponent<RoomMultiplayerMenu>();
    manager.guiSkin = roomSkin();
    manager.guiSKin1 = menuButtonStyle();
    manager.playerPrefab = {kTeamPlayerTemplate};
    manager.blackScreen = Texture::makeSolid("blackScreen", Color::black());
    manager.roomCamera = cameraObj;
    // This is the level's own parent of the food points, handed in by the caller; nothing is
    // created for it here.
    manager.GrandChild = foodPoints;
    manager.team_1.spawnPoints = spawnPoints(s, spawns, "TeamA", places.teamA);
    manager.team_2.spawnPoints = spawnPoints(s, spawns, "TeamB", places.teamB);

    // Taken from the manager, so this must come after the manager's skin has been set.
    managerObj.addComponent<WhoKilledWho>().guiSkin = manager.guiSkin;
    return managerObj;
}

}  // namespace st
