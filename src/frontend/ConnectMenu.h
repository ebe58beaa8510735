#pragma once
// The standalone lobby screen: a window of its own with the open rooms of
// its own game version (never the main menu's), the player's name, and a
// form to create a room for up to 16 players on one of its maps, in teams or
// free for all. After a join the screen fades to black and loads the room's
// map. It keeps its connection up by itself.
#include <string>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/imgui/gui_style.h"
#include "platform/imgui/gui_types.h"
#include "platform/media/texture.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/room_info.h"

namespace st {

struct AllMaps {
    std::string mapName;  // on its button, and the room's "MapName"
    TexturePtr mapPreview;
};

class ConnectMenu : public NetworkBehaviour {
public:
    static constexpr const char* kGameVersion = "v0.0.1";

    GuiSkinPtr guiSKin;
    GuiStyle guiSKin1;  // mode, map and the big buttons
    GuiStyle guiSKin2;  // maximum-player buttons
    TexturePtr blackScreen;
    int roundDuration = 600;  // seconds; 0 in the scene means the default
    std::vector<int> maxPlayersOptions;
    std::vector<AllMaps> allMaps;
    std::string newRoomName;
    std::string playerName;
    int maxPlayers = 0;
    int selectedMap = 0;
    std::string gameMode;
    Vec2 scroll;
    Vec2 mapScroll;
    float fadeValue = 0;
    std::vector<RoomInfo> allRooms;
    bool createRoom = false;
    bool connectingToRoom = false;

    // The scene a room's map is played in.
    static std::string sceneForMap(const std::string& mapName);
    // The options of the room the create form describes.
    RoomOptions roomOptions() const;

    void start() override;
    void update() override;
    void onGUI() override;
    void onDestroy() override;

    // RoomCallbacks
    void onJoinedRoom() override;
    void onLeftRoom() override;
    void onJoinRoomFailed(FailureCode code, const std::string& message) override;
    void onCreateRoomFailed(FailureCode code, const std::string& message) override;
    void onConnectedToServer() override;
    void onJoinedLobby() override;
    void onPlayerConnected(const RoomPlayer& player) override;
    void onConnectionLost(DisconnectCause cause) override;

private:
    Routine LoadMap(std::string mapName);
    void drawWindow();
    void drawRoomList();
    void drawCreateForm();
    void drawMapChoice();
    void FadeScreen();
    void checkNames();
    void storePlayerName();
    std::string numbered(const char* prefix);
    bool connected() const;
};

}  // namespace st
