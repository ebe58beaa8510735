#pragma once
// The main menu's lobby window: the player and room name fields, join random,
// create (for the level chosen in the menu), the list of rooms with their join
// buttons, the players-online line and the error lines of failed attempts.
// It keeps the connection up while the lobby is open and loads the level for
// the whole room once a room is created; joiners get the master's level
// through the room client's scene synchronisation.
#include <array>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/imgui/font.h"
#include "platform/imgui/gui_style.h"
#include "platform/imgui/gui_types.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/room_info.h"

namespace st {

class GameObject;
class Sprite;

// The options of a room the lobby creates for the level scene `mapName`.
RoomOptions lobbyRoomOptions(const std::string& mapName);

class WorkerMenu : public NetworkBehaviour {
public:
    WorkerMenu();

    static constexpr const char* kGameVersion = "0.9";

    Ref<GameObject> loadinglabel;
    GuiSkinPtr Skin;
    FontPtr ruskyFont;
    FontPtr CartoonFont;
    Vec2 WidthAndHeight{600, 400};
    std::string roomName = "CITY ";
    Vec2 scrollPos;
    bool connectFailed = false;
    std::string errorDialog;
    double timeToClearDialog = 0;
    std::array<std::string, 6> poleNAzvuLevelu;
    int indexCheckboxu = 0;
    std::vector<Ref<Sprite>> sprity;  // eight map choices
    std::array<std::string, 4> polePrekladu1, polePrekladu3, polePrekladu4, polePrekladu5, polePrekladu6;
    std::vector<RoomInfo> allRooms;
    bool play2 = false;
    bool show = false;

    const std::string& ErrorDialog() const { return errorDialog; }
    // A non-empty line shows for 4 s from now.
    void setErrorDialog(std::string text);

    // Map choices: aK picks map index K - 1.
    void a1() { chooseMap(0); }
    void a2() { chooseMap(1); }
    void a3() { chooseMap(2); }
    void a4() { chooseMap(3); }
    void a5() { chooseMap(4); }
    void a6() { chooseMap(5); }
    void a7() { chooseMap(6); }
    void a8() { chooseMap(7); }

    // Map index `index` for a room the player creates; its sprite shows it.
    void chooseMap(int index);

    // The options of a room the player creates for the chosen map.
    RoomOptions roomOptions() const;

    void awake() override;
    void update() override;
    void onGUI() override;

    // RoomCallbacks
    void onJoinedRoom() override;
    void onCreatedRoom() override;
    void onCreateRoomFailed(FailureCode code, const std::string& message) override;
    void onJoinRoomFailed(FailureCode code, const std::string& message) override;
    void onJoinRandomFailed(FailureCode code, const std::string& message) override;
    void onConnectionFailed(ConnectFailure cause) override;
    void onConnectionLost(DisconnectCause cause) override;

private:
    void showLoading(bool on);
    void enterRoom();
    void createRoom();
    Rect windowRect() const;
    void beginWindow();
    void drawNotConnected(const GuiStyle& red);
    void drawWindow();
    void drawRoomList();
    int language() const;
    bool mapHasLevel() const;
    std::string currentRoomName() const;
};

}  // namespace st
