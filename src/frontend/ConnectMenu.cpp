/*
 * Runs a lobby screen in immediate mode. update() keeps the connection up and copies the room
 * list, onGUI() draws from that copy and from the form's fields, and the buttons send join and
 * create requests to the room session. The answers arrive as callbacks: a successful join stores
 * multiplayer mode and starts LoadMap(), while a failed one lowers connectingToRoom, the flag that
 * lets FadeScreen() draw. The player's name outlives the screen in the preference store.
 */
#include "frontend/ConnectMenu.h"

#include <algorithm>
#include <cctype>

#include "core/keys/preference_keys.h"
#include "multiplayer/room/room_properties.h"
#include "multiplayer/room/room_row.h"
#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"
#include "platform/net/room_client.h"

namespace st {

namespace {

constexpr const char* kMilitaryBase = "MILITARY BASE";
constexpr const char* kMapScene = "SP";
constexpr const char* kMilitaryBaseScene = "SP2";
constexpr const char* kMenuScene = "menu";
constexpr int kDefaultRoundSeconds = 600;
constexpr int kNameLength = 15;
constexpr float kFadeSpeed = 15;

// An empty text counts as blank too. The unsigned char parameter matters: isspace() is undefined
// for negative values, which plain char can give for non-ASCII bytes.
bool blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

// The comparison is exact, so any other name, the empty one included, plays in the default map
// scene.
std::string ConnectMenu::sceneForMap(const std::string& mapName) {
    return mapName == kMilitaryBase ? kMilitaryBaseScene : kMapScene;
}

bool ConnectMenu::connected() const {
    const RoomClient* room = roomClient();
    return room && room->connected();
}

// Appends a number from 111 to 998, so two players may still draw the same default name.
std::string ConnectMenu::numbered(const char* prefix) {
    std::string name = prefix;
    name += std::to_string(engine().random().range(111, 999));
    return name;
}

// ---------------------------------------------------------------- start and upkeep

void ConnectMenu::start() {
    if (RoomClient* room = roomClient()) {
        // LoadMap() stops the queue before it loads a map, so a return to this screen has to start
        // it again.
        room->setMessageQueueRunning(true);
        RoomSession& s = room->session();
        // A connection of another game version (the main menu's) lists other rooms: start afresh.
        if ((s.connected() || s.connecting()) && s.gameVersion() != kGameVersion) s.disconnect();
        allRooms = s.roomList();
    }
    newRoomName = numbered("ROOM NAME ");
    playerName = numbered("PLAYER ");
    maxPlayersOptions = {4, 8, 12, 16};
    maxPlayers = maxPlayersOptions[2];
    selectedMap = 0;
    if (roundDuration == 0) roundDuration = kDefaultRoundSeconds;
    gameMode = room::kTwoTeams;
    PreferenceStore& prefs = engine().prefs();
    // A stored name replaces the numbered one, which therefore shows only until the player's first
    // join or create click.
    if (hasPref(prefs, keys::kPlayerName)) playerName = readPref(prefs, keys::kPlayerName);
}

void ConnectMenu::update() {
    RoomClient* room = roomClient();
    if (!room) return;
    RoomSession& s = room->session();
    if (!s.connected()) {
        // This runs each frame while an attempt may take many, so connect() is called only when
        // none is under way.
        if (!connectionUnderWay(s.connectionState())) s.connect(kGameVersion);
        return;
    }
    // Any change, not only a new number of rooms: the counts and maps shown stay true.
    const std::vector<RoomInfo>& list = s.roomList();
    auto same = [](const RoomInfo& a, const RoomInfo& b) {
        return a.name == b.name && a.playerCount == b.playerCount && a.maxPlayers == b.maxPlayers &&
               a.properties == b.properties;
    };
    // With both end iterators given, std::equal also compares the lengths: an added or removed
    // room counts as a change and nothing is read past the shorter list.
    if (!std::equal(list.begin(), list.end(), allRooms.begin(), allRooms.end(), same)) allRooms = list;
}

void ConnectMenu::onDestroy() {
    // Leaving the screen for anything but a room: its connection is of no use to the main menu's lobby.
    RoomClient* room = roomClient();
    // Loading a room's map destroys this screen as well, and there the connection must live on.
    if (room && !room->inRoom()) room->disconnect();
}

// ---------------------------------------------------------------- names and rooms

void ConnectMenu::checkNames() {
    if (blank(playerName)) playerName = numbered("Player ");
    if (blank(newRoomName)) newRoomName = numbered("Room Name ");
}

void ConnectMenu::storePlayerName() {
    writePref(engine().prefs(), keys::kPlayerName, playerName);
}

RoomOptions ConnectMenu::roomOptions() const {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    // With no maps, or an index outside the list, the room gets an empty map name, which
    // sceneForMap() turns into the default scene.
    const std::string map = selectedMap >= 0 && selectedMap < static_cast<int>(allMaps.size())
                                ? allMaps[selectedMap].mapName
                                : "";
    o.properties = {{room::kMapName, NetValue(map)},
                    {room::kRoundDuration, NetValue(static_cast<std::int32_t>(roundDuration))},
                    {room::kGameMode, NetValue(gameMode)}};
    o.listedProperties = {room::kMapName, room::kRoundDuration, room::kGameMode};
    return o;
}

// ---------------------------------------------------------------- drawing

void ConnectMenu::onGUI() {
    Gui* gui = findGui(engine());
    if (!gui) return;
    gui->setSkin(guiSKin);
    gui->setColor(Color::white());
    gui->setDepth(-2);
    // The button handlers use roomClient() without a null check and rely on being disabled until
    // there is a connection.
    gui->setEnabled(connected());
    const int w = static_cast<int>(gui->screenWidth()), h = static_cast<int>(gui->screenHeight());
    // On a 1280 by 720 screen the window's corner lies at 393, 200.
    const Rect window{float(w / 2 - 247), float(h / 2 - 160), 490, 330};
    gui->window(
        0, window, [this](int) { drawWindow(); }, "", gui->style("window"));
    // In front of the window, which hides whatever else shares its depth.
    gui->setDepth(-3);
    if (!connected()) gui->box(Rect{float(w / 2 - 75), float(h / 2 - 15), 150, 30}, "Connecting...");
    // Comes last so that the fade covers the window and the box drawn before it.
    FadeScreen();
}

void ConnectMenu::drawWindow() {
    Gui& gui = *findGui(engine());
    gui.space(10);
    if (createRoom)
        drawCreateForm();
    else
        drawRoomList();
}

void ConnectMenu::drawRoomList() {
    Gui& gui = *findGui(engine());
    // Immediate mode keeps no widget between frames, so the returned scroll position is stored and
    // passed in again on the next call.
    scroll = gui.beginScrollView(scroll, {layout::width(465), layout::height(225)});
    if (allRooms.empty()) {
        gui.label("NO ROOMS CREATED...");
    } else {
        for (const RoomInfo& info : allRooms) {
            gui.beginHorizontal(gui.style("box"));
            drawRoomSummary(gui, info);
            gui.flexibleSpace();
            if (gui.button("JOIN ROOM", guiSKin1, {layout::width(100)})) {
                RoomClient& room = *roomClient();
                room.session().joinRoom(info.name);
                room.session().setPlayerName(playerName);
                // The fade begins with the click, before the service has answered;
                // onJoinRoomFailed() takes it back.
                connectingToRoom = true;
                checkNames();
                storePlayerName();
            }
            gui.endHorizontal();
        }
    }
    gui.endScrollView();

    gui.space(5);
    gui.beginHorizontal();
    gui.label("PLAYER NAME: ");
    playerName = gui.textField(playerName, kNameLength, {layout::height(25)});
    gui.endHorizontal();

    gui.flexibleSpace();
    gui.beginHorizontal();
    if (gui.button("MAIN MENU", guiSKin1, {layout::width(130), layout::height(25)}))
        engine().loadScene(kMenuScene);
    gui.flexibleSpace();
    if (gui.button("CREATE ROOM", guiSKin1, {layout::width(130), layout::height(25)})) {
        // drawWindow() has already picked its page for this call, so the list is finished first
        // and the form appears on the next one.
        createRoom = true;
        checkNames();
        storePlayerName();
    }
    gui.endHorizontal();
}

void ConnectMenu::drawCreateForm() {
    Gui& gui = *findGui(engine());
    // The chosen entry of each choice is green, the others white.
    auto tintFor = [&gui](bool chosen) { gui.setColor(chosen ? Color::green() : Color::white()); };

    gui.beginHorizontal();
    gui.label("ROOM NAME: ", {layout::width(130)});
    newRoomName = gui.textField(newRoomName, kNameLength, {layout::height(25)});
    gui.endHorizontal();

    gui.space(5);
    gui.beginHorizontal();
    gui.label("MAX PLAYERS: ", {layout::width(130)});
    for (int option : maxPlayersOptions) {
        // The tint has to be set before its button is drawn, so a click changes the colours on the
        // next call.
        tintFor(option == maxPlayers);
        if (gui.button(std::to_string(option), guiSKin2, {layout::width(27), layout::height(25)}))
            maxPlayers = option;
    }
    // The colour is shared GUI state and would otherwise tint everything drawn after this row.
    gui.setColor(Color::white());
    gui.endHorizontal();

    gui.space(5);
    gui.beginHorizontal();
    gui.label("GAME MODE: ", {layout::width(130)});
    tintFor(gameMode == room::kTwoTeams);
    if (gui.button("TEAMDEATHMATCH", guiSKin1, {layout::width(160), layout::height(25)}))
        gameMode = room::kTwoTeams;
    tintFor(gameMode == room::kFreeForAll);
    if (gui.button("DEATHMATCH", guiSKin1, {layout::width(140), layout::height(25)}))
        gameMode = room::kFreeForAll;
    gui.setColor(Color::white());
    gui.endHorizontal();

    gui.space(5);
    drawMapChoice();

    gui.flexibleSpace();
    gui.beginHorizontal();
    // Goes back to the room list inside the same window; the button with this caption in
    // drawRoomList() is the one that loads the menu scene.
    if (gui.button("MAIN MENU", guiSKin1, {layout::width(130), layout::height(25)})) createRoom = false;
    gui.flexibleSpace();
    if (gui.button("CONTINUE", guiSKin1, {layout::width(130), layout::height(25)})) {
        // Must come before the session gets the names, so that neither is blank.
        checkNames();
        RoomSession& s = roomClient()->session();
        s.setPlayerName(playerName);
        // No fade starts here: connectingToRoom is raised in onJoinedRoom(), once the player is in
        // the new room.
        s.createRoom(newRoomName, roomOptions());
    }
    gui.endHorizontal();
}

void ConnectMenu::drawMapChoice() {
    Gui& gui = *findGui(engine());
    gui.beginHorizontal();
    mapScroll = gui.beginScrollView(mapScroll, false, true, {layout::width(240), layout::height(160)});
    for (int i = 0; i < static_cast<int>(allMaps.size()); ++i) {
        gui.setColor(i == selectedMap ? Color::green() : Color::white());
        if (gui.button(allMaps[i].mapName, guiSKin1, {layout::height(25)})) selectedMap = i;
    }
    gui.setColor(Color::white());
    gui.endScrollView();
    gui.space(10);
    // The range test comes first, so an empty list is never indexed; a map without a preview
    // simply shows no picture.
    if (selectedMap >= 0 && selectedMap < static_cast<int>(allMaps.size()) && allMaps[selectedMap].mapPreview)
        gui.texture(allMaps[selectedMap].mapPreview, {layout::width(230), layout::height(160)});
    gui.endHorizontal();
}

void ConnectMenu::FadeScreen() {
    if (!connectingToRoom) return;
    Gui& gui = *findGui(engine());
    // At a deltaTime of 1/60 each call adds 0.25, so the fourth reaches full opacity; the clamp
    // holds it at 1 from then on.
    fadeValue = std::clamp(fadeValue + kFadeSpeed * static_cast<float>(engine().time().deltaTime), 0.f, 1.f);
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.setColor(Color::white().withAlpha(fadeValue));
    if (blackScreen) gui.drawTexture(Rect{0, 0, w, h}, blackScreen);
    gui.setColor(Color::white());
    // A copy, so the centring and the white text do not spread to the skin's other labels.
    GuiStyle centred = gui.style("label");
    centred.alignment = TextAnchor::MiddleCenter;
    centred.normal.textColor = Color::white();
    gui.label(Rect{float(static_cast<int>(w) / 2 - 75), float(static_cast<int>(h) / 2 - 15), 150, 30},
              "Loading...", centred);
}

// ---------------------------------------------------------------- notifications

void ConnectMenu::onJoinedRoom() {
    engine().log().info("joined room " + newRoomName);
    // The creator of a room arrives here too, without having passed the join button that raises
    // this flag.
    connectingToRoom = true;
    // The map plays as a room only in multiplayer mode, whatever was played last.
    writePref(engine().prefs(), keys::kSingle, 0);
    // The map is read from the room itself, since selectedMap holds only this player's own form
    // choice and says nothing about a room made by someone else.
    const CurrentRoom* current = roomClient()->currentRoom();
    // With no current room or no map property the name is empty, and the default scene loads.
    const std::string map = current ? propertyString(current->properties, room::kMapName).value_or("") : "";
    startRoutine("LoadMap", LoadMap(map));
}

void ConnectMenu::onLeftRoom() {
    connectingToRoom = false;
}

void ConnectMenu::onJoinRoomFailed(FailureCode, const std::string& message) {
    engine().log().info("joining a room failed: " + message);
    // Ends the fade, so the list is visible again and another room can be picked.
    connectingToRoom = false;
}

void ConnectMenu::onCreateRoomFailed(FailureCode, const std::string& message) {
    engine().log().info("creating a room failed: " + message);
    connectingToRoom = false;
}

void ConnectMenu::onConnectedToServer() {
    engine().log().info("connected to the room service");
    RoomClient& room = *roomClient();
    // This screen is for choosing a room, so one the session is still in is left first.
    if (room.inRoom()) room.session().leaveRoom();
    connectingToRoom = false;
}

void ConnectMenu::onJoinedLobby() {
    engine().log().info("joined the lobby");
}

void ConnectMenu::onPlayerConnected(const RoomPlayer& player) {
    engine().log().info("player connected: " + player.name());
}

void ConnectMenu::onConnectionLost(DisconnectCause cause) {
    // Only logs: update() finds the session disconnected on a later frame and connects again.
    engine().log().info(std::string("connection to the room service lost: ") + toString(cause));
}

// The name is taken by value because the routine outlives its caller: a reference to the local
// string in onJoinedRoom() would dangle after the first wait.
Routine ConnectMenu::LoadMap(std::string mapName) {
    connectingToRoom = true;
    // Stays off for the rest of this routine, through the wait and the load.
    roomClient()->setMessageQueueRunning(false);
    // Leaves the fade time to finish and "Loading..." time to be seen before the load begins.
    co_await seconds(1);
    // Frame by frame rather than a predicate holding the load: see routine.h.
    const std::shared_ptr<AsyncLoad> load = engine().loadSceneAsync(sceneForMap(mapName), LoadPriority::High);
    // The map replaces this screen, and this routine with it, the moment it
    // is active: the load writes the line.
    Engine& e = engine();
    // The callback captures the engine rather than this screen, which may already be destroyed
    // when it runs.
    load->whenDone([&e] { e.log().info("Loading complete"); });
    while (!load->isDone()) co_await nextFrame();
}

}  // namespace st
