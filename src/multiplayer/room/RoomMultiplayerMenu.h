#pragma once
// The room manager of a level scene: the local player's stay in an online
// room. It publishes the player's properties, keeps the shared round clock,
// spawns the player's creature and the food, ends and restarts rounds, draws
// the room HUD and the pause menu, and takes the player back to "menu" when
// the connection ends.
//
// Where it sits: one object carries it together with the kill feed and the
// object's network view. That object is tagged "Network"; its child named
// "Room" is tagged "Room". So a component reaches the manager with
// `findWithTag("Network")->getComponent<RoomMultiplayerMenu>()`, or from
// either tag with `findRoomManager(engine)`; by-name messages for the kill
// feed go to the "Network" object, "DestroyZradlo" may go to either.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/routine.h"
#include "platform/engine/screen.h"
#include "platform/engine/templates.h"
#include "platform/imgui/gui_style.h"
#include "platform/imgui/gui_types.h"
#include "platform/media/color.h"
#include "platform/media/texture.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/room_player.h"
#include "world/local_creature.h"

namespace st {

class Engine;
class GameObject;

// One of the room's two teams.
struct AllTeams {
    std::string teamName;
    std::vector<Ref<GameObject>> spawnPoints;  // at least one per team
};

class RoomMultiplayerMenu : public NetworkBehaviour, public LocalCreature {
public:
    RoomMultiplayerMenu();

    GuiSkinPtr guiSkin;
    TemplateRef playerPrefab;  // two-team play spawns the template of this name
    Ref<GameObject> kocka;     // free-for-all: the spawned creature's part with the character controller
    TexturePtr blackScreen;
    Ref<GameObject> roomCamera;
    GuiStyle guiSKin1;
    Ref<GameObject> GrandChild;
    std::array<std::string, 8> dinousi;
    std::array<std::string, 4> polePrekladu1, polePrekladu2, polePrekladu3, polePrekladu4, polePrekladu7,
        polePrekladu6;
    AllTeams team_1, team_2;
    Color team_1_Color = Color::cyan(), team_2_Color = Color::yellow();
    bool isPaused = false;
    Ref<GameObject> enableHelper;
    std::vector<Resolution> resolutions;
    int resolutionIndex = 3;
    Vec2 scroll3;
    Ref<GameObject> Player;
    int fadeDir = 0;
    float fadeValue = 0;
    float updateRate = 5;
    float nextUpdateTime = 0;
    bool joined = false;
    std::vector<RoomPlayer> allPlayers;
    std::vector<Ref<GameObject>> allSpawnPoints;
    std::int32_t roundDuration = 0;
    float referenceTime = 0;
    float currentRoundTime = 0;
    std::string gameMode;
    bool roundEnded = false;
    std::vector<Ref<GameObject>> bodyNaZradlo;
    std::int32_t team1Score = 0, team2Score = 0;
    std::string finalText;
    std::string leadingPlayer;
    bool delayAction = true;

    // --- lifecycle ---
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onGUI() override;

    // --- spawning, teams and food ---
    void SpawnPlayer(const std::string& teamName);
    void SwapTeams(const std::string& teamName);
    // The pause menu's team or join button: `announced` is what the kill
    // feed tells the room ("battle" for the join button, else the team).
    void joinTeam(const std::string& teamName, const std::string& announced);
    void zradlo();
    void DestroyZradlo(GameObject* obj);
    // The remote call through which a player has the master remove food
    // another player dropped.
    void DestroyZradloByMaster(std::int32_t viewId);
    void pausezovat() { isPaused = !isPaused; }
    // Whether the pause menu's buttons are enabled, by the rules of the room.
    bool teamButtonEnabled(const AllTeams& team) const;
    bool joinButtonEnabled() const;

    // --- rounds, restart and leaving ---
    // Descending by "Kills"; 0 when either player lacks it.
    static int SortPlayers(const RoomPlayer& a, const RoomPlayer& b);
    void LeaveRoom();
    Routine WaitBeforeCheck();
    Routine RoundEnded();
    Routine Restart();
    Routine LoadMap(std::string sceneName);

    // --- HUD and pause menu ---
    void MainMenu(int windowID);
    void FadeScreen();

    // The local player's own "TeamName", or empty while it has none.
    std::string ownTeam() const;

    // LocalCreature: the free-for-all creature's controller part.
    GameObject* localCreature() const override { return kocka.get(); }

    // RoomCallbacks
    void onConnectionLost(DisconnectCause cause) override;
    void onLeftRoom() override;

private:
    bool multiplayer() const;
    int language() const;
    void publishPing();
    void refreshPlayers();
    void drawScoreList();
    void drawTimer();
    void drawTeamPanels();
    void drawPlayerRow(const RoomPlayer& player, bool twoTeams);
    void startLeaving();
    // The master's part of a round's start: the shared start time, scores at 0.
    void startRound();
    float sharedClock() const;
};

// The room manager of the running scene (by the tag "Network", else "Room"), or null.
RoomMultiplayerMenu* findRoomManager(Engine& engine);

}  // namespace st
