/*
 * Draws the lobby window, where the player sets a name and creates or joins a room, and keeps the
 * connection to the room service up. While play2 is set, the update step connects when needed and
 * copies the session's room list into allRooms, which the window draws from. Buttons send requests
 * to the session, and the outcome comes back through the notification methods. The drawing helpers
 * dereference the GUI and the room client unchecked, relying on the tests in onGUI.
 */
#include "multiplayer/room/WorkerMenu.h"

#include "core/keys/preference_keys.h"
#include "multiplayer/room/in_language.h"
#include "multiplayer/room/lobby_countdown.h"
#include "multiplayer/room/room_properties.h"
#include "multiplayer/room/room_row.h"
#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"
#include "platform/net/room_client.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text_format.h"

namespace st {

namespace {
constexpr double kErrorSeconds = 4;
constexpr int kMostRoomsForCreate = 20;
constexpr int kRoomPlayers = 4;
constexpr int kPlayerTtlMs = 5000;
constexpr int kRoundSeconds = 300;
constexpr Color kUnchosenMap{0.62f, 0.2f, 0.18f, 0.9f};
constexpr Color kChosenMap{0.18f, 0.38f, 0.8f, 1};
constexpr const char* kNotConnected = "   Not connected. Please connect to WIFI";

struct Statistics {
    const char* middle;
    const char* end;
};
// Indexed by the language number, in the same order as the label arrays of the constructor:
// English, Russian, Spanish, Portuguese. A language without an entry here gets no statistics line.
constexpr Statistics kStatistics[] = {
    {" users are online in ", " cities."},
    {" пользователи находятся в оперативном режиме ", " номера."},
    {" los jugadores estan en linea en ", " casas."},
    {" jogadores estao online em ", " casas."},
};

}  // namespace

WorkerMenu::WorkerMenu()
    : poleNAzvuLevelu{"Hra", "Hra 2", "Hra 3", "Hra 4", "Hra 5", "Hra 6"},
      polePrekladu1{"CREATE CITY", "СОЗДАТЬ ДОМ", "CREAR CASA", "CRIAR CASA"},
      polePrekladu3{"JOIN RANDOM", "идти случайным", "UNIRSE AZAR", "JUNTAR ACASO"},
      polePrekladu4{"PLAYER NAME", "ИМЯ ИГРОКА", "JOGADOR", "JOGADOR"},
      polePrekladu5{"CITY NAME", "НАЗВАНИЕ ДОМА", "CASA", "CASA"},
      polePrekladu6{"JOIN", "идти", "UNIRSE", "UNIR"} {}

int WorkerMenu::language() const {
    return readPref(engine().prefs(), keys::kLanguage);
}

// Guards the use of indexCheckboxu as an index into poleNAzvuLevelu, since chooseMap stores
// whatever number it is given.
bool WorkerMenu::mapHasLevel() const {
    return indexCheckboxu >= 0 && indexCheckboxu < static_cast<int>(poleNAzvuLevelu.size());
}

// A non-empty text restarts the display time: set at second 10, it is taken down by the first
// window draw after second 14. An empty text clears the line and leaves the deadline alone.
void WorkerMenu::setErrorDialog(std::string text) {
    errorDialog = std::move(text);
    if (!errorDialog.empty()) timeToClearDialog = engine().time().time + kErrorSeconds;
}

void WorkerMenu::awake() {
    // The random number makes it less likely that two players offer the same room name: "Town"
    // could become "Town 427".
    roomName += ' ';
    roomName += std::to_string(engine().random().range(0, 999));
}

void WorkerMenu::chooseMap(int index) {
    // Drawn as plain plates until the sprite set has these pictures, so the colour tells them apart too.
    for (const auto& sprite : sprity)
        if (sprite) {
            sprite->spriteName = "Button Red A";
            sprite->color = kUnchosenMap;
        }
    // An index outside sprity, such as -1, leaves all plates unchosen but is still stored; -1 then
    // makes mapHasLevel false, and createRoom refuses.
    if (index >= 0 && index < static_cast<int>(sprity.size()) && sprity[index]) {
        sprity[index]->spriteName = "Button Blue A";
        sprity[index]->color = kChosenMap;
    }
    indexCheckboxu = index;
}

RoomOptions lobbyRoomOptions(const std::string& mapName) {
    RoomOptions o;
    o.maxPlayers = kRoomPlayers;
    o.playerTtlMs = kPlayerTtlMs;
    // All three properties are set on the room, but only the map name is also put in
    // listedProperties. The round lasts 300 seconds, which is five minutes.
    o.properties = {{room::kMapName, NetValue(mapName)},
                    {room::kRoundDuration, NetValue(kRoundSeconds)},
                    {room::kGameMode, NetValue(room::kFreeForAll)}};
    o.listedProperties = {room::kMapName};
    return o;
}

RoomOptions WorkerMenu::roomOptions() const {
    return lobbyRoomOptions(mapHasLevel() ? poleNAzvuLevelu[indexCheckboxu] : std::string());
}

void WorkerMenu::showLoading(bool on) {
    if (loadinglabel) loadinglabel->setActive(on);
}

// ---------------------------------------------------------------- connection upkeep

void WorkerMenu::update() {
    RoomClient* room = roomClient();
    if (!play2 || !room) return;
    RoomSession& s = room->session();
    if (!s.connected()) {
        // A new attempt starts only when none is under way; otherwise connect would be called
        // again on each update until the connection stood.
        if (!connectionUnderWay(s.connectionState())) s.connect(kGameVersion);
        return;
    }
    const std::vector<RoomInfo>& list = s.roomList();
    if (list.size() != allRooms.size()) {
        allRooms = list;
        return;
    }
    // The same rooms: their player counts and maps are kept current.
    for (RoomInfo& shown : allRooms)
        for (const RoomInfo& now : list)
            if (now.name == shown.name) shown = now;
}

// ---------------------------------------------------------------- the window

void WorkerMenu::onGUI() {
    Gui* gui = findGui(engine());
    RoomClient* room = roomClient();
    if (!gui || !room) return;
    // A copy of the label style, taken before Skin is set below, so the red warning look does not
    // alter the shared style.
    GuiStyle red = gui->style("label");
    red.font = CartoonFont;
    red.fontStyle = FontStyle::Bold;
    red.fontSize = 20;
    red.normal.textColor = Color::red();
    if (!show) return;
    if (Skin) gui->setSkin(Skin);
    if (!room->session().connected()) {
        drawNotConnected(red);
        return;
    }
    // Chosen anew on each draw, so the font follows a change of the language preference; 1 is
    // Russian.
    if (Skin) Skin->font = language() == 1 ? ruskyFont : CartoonFont;
    drawWindow();
}

Rect WorkerMenu::windowRect() const {
    Gui& gui = *findGui(engine());
    const int w = static_cast<int>(gui.screenWidth()), h = static_cast<int>(gui.screenHeight());
    // The position is worked out for a 600 by 400 window, 50 below the centre: a 1280 by 720
    // screen gives x 340 and y 210. The size comes from WidthAndHeight, so changing that alone
    // does not move the corner.
    return {float((w - 600) / 2), float((h - 400) / 2 + 50), WidthAndHeight.x, WidthAndHeight.y};
}

// Opens an area that the caller has to close with endArea, as drawNotConnected and drawWindow do.
void WorkerMenu::beginWindow() {
    Gui& gui = *findGui(engine());
    const Rect window = windowRect();
    gui.box(window);
    GuiStyle inside("lobbyWindow");
    inside.padding = Offsets::all(12);
    gui.beginArea(window, "", inside);
}

// In the window's place, where the menu leaves room for it.
void WorkerMenu::drawNotConnected(const GuiStyle& red) {
    Gui& gui = *findGui(engine());
    RoomSession& s = roomClient()->session();
    beginWindow();
    gui.space(150);
    if (!s.connecting()) gui.label(kNotConnected, red);
    if (connectFailed) {
        gui.label(kNotConnected, red);
        gui.space(30);
        if (gui.button("Try Again", {layout::width(125)})) {
            // Cleared before the new attempt, so the button goes away until onConnectionFailed
            // sets the flag again.
            connectFailed = false;
            s.connect(kGameVersion);
        }
    }
    gui.endArea();
}

void WorkerMenu::drawWindow() {
    Gui& gui = *findGui(engine());
    RoomSession& s = roomClient()->session();
    const int lang = language();
    beginWindow();
    gui.space(40);

    gui.beginHorizontal();
    gui.label(room::inLanguage(polePrekladu4, lang), {layout::width(150)});
    s.setPlayerName(gui.textField(s.playerName()));
    gui.space(158);
    gui.endHorizontal();
    // Asked before the city name field is drawn, so that typing there is not what writes the
    // player name.
    if (gui.changed()) writePref(engine().prefs(), keys::kPlayerNameLobby, s.playerName());

    gui.space(15);
    gui.beginHorizontal();
    gui.label(room::inLanguage(polePrekladu5, lang), {layout::width(150)});
    roomName = gui.textField(roomName);
    gui.setColor(Color::yellow());
    if (gui.button(room::inLanguage(polePrekladu3, lang), {layout::width(150), layout::height(30)})) {
        enterRoom();
        s.joinRandomRoom();
    }
    gui.setColor(Color::white());
    gui.endHorizontal();

    gui.space(15);
    gui.beginHorizontal();
    gui.endHorizontal();

    if (!errorDialog.empty()) {
        gui.label(errorDialog);
        // Clearing with an empty text sets no new deadline, so timeToClearDialog stays at 0 until
        // the next error.
        if (engine().time().time > timeToClearDialog) {
            timeToClearDialog = 0;
            setErrorDialog("");
        }
    }
    const auto* countdown = gameObject().getComponent<LobbyCountdown>();
    gui.label("TIME TO CHOOSE ROOM: " + formatGeneral(countdown ? countdown->secondsLeft() : 0.0f));

    gui.beginHorizontal();
    if (lang >= 0 && lang < static_cast<int>(std::size(kStatistics)))
        gui.label(std::to_string(s.playersOnline()) + kStatistics[lang].middle +
                  std::to_string(s.roomCount()) + kStatistics[lang].end);
    gui.flexibleSpace();
    // The count is tested before the button call, so at 20 rooms the button is still drawn and at
    // 21 it is not.
    if (s.roomCount() <= kMostRoomsForCreate &&
        gui.button(room::inLanguage(polePrekladu1, lang), {layout::width(150), layout::height(30)}))
        createRoom();
    gui.endHorizontal();

    gui.space(15);
    drawRoomList();
    gui.endArea();
}

void WorkerMenu::drawRoomList() {
    Gui& gui = *findGui(engine());
    const int lang = language();
    scrollPos = gui.beginScrollView(scrollPos);
    if (allRooms.empty()) {
        gui.label("NO CITIES CREATED...");
    } else {
        for (const RoomInfo& info : allRooms) {
            gui.beginHorizontal(gui.style("box"));
            drawRoomSummary(gui, info);
            gui.flexibleSpace();
            gui.setColor(Color::green());
            if (gui.button(room::inLanguage(polePrekladu6, lang), {layout::width(150)})) {
                enterRoom();
                roomClient()->session().joinRoom(info.name);
            }
            gui.setColor(Color::white());
            gui.endHorizontal();
        }
    }
    gui.endScrollView();
}

// Shared by both ways of joining. The preference is written ahead of the answer, and a failed join
// leaves it at 0; the failure notifications take back only the loading label.
void WorkerMenu::enterRoom() {
    writePref(engine().prefs(), keys::kSingle, 0);
    showLoading(true);
}

// Unlike joining, creation leaves the loading label and the preference to onCreatedRoom, so a
// refusal here has nothing to undo.
void WorkerMenu::createRoom() {
    // Maps without a level of their own get no room: nobody could play in it.
    if (!mapHasLevel()) {
        setErrorDialog("Error: Can't create room (no town for this map).");
        return;
    }
    roomClient()->session().createRoom(roomName, roomOptions());
}

// ---------------------------------------------------------------- notifications

std::string WorkerMenu::currentRoomName() const {
    const CurrentRoom* current = roomClient() ? roomClient()->currentRoom() : nullptr;
    return current ? current->name : std::string();
}

void WorkerMenu::onJoinedRoom() {
    showLoading(true);
    writePref(engine().prefs(), keys::kSingle, 0);
    engine().log().info("joined room " + currentRoomName());
}

void WorkerMenu::onCreatedRoom() {
    showLoading(true);
    engine().log().info("created room " + currentRoomName());
    writePref(engine().prefs(), keys::kSingle, 0);
    // The level is loaded from here and not from onJoinedRoom, so this call is made on the
    // creator's client alone.
    if (mapHasLevel()) roomClient()->loadLevel(poleNAzvuLevelu[indexCheckboxu]);
}

void WorkerMenu::onCreateRoomFailed(FailureCode, const std::string& message) {
    showLoading(false);
    setErrorDialog("Error: Can't create room (room name maybe already used).");
    engine().log().info("creating a room failed: " + message);
}

void WorkerMenu::onJoinRoomFailed(FailureCode, const std::string& message) {
    showLoading(false);
    // The service's own message is shown to the player here, while the other two failure
    // notifications only log it.
    setErrorDialog("Error: Can't join room (full or unknown room name). " + message);
    engine().log().info("joining a room failed: " + message);
}

void WorkerMenu::onJoinRandomFailed(FailureCode, const std::string& message) {
    showLoading(false);
    setErrorDialog("Error: Can't join random room (none found).");
    engine().log().info("joining a random room failed: " + message);
}

void WorkerMenu::onConnectionFailed(ConnectFailure cause) {
    // Makes drawNotConnected offer the Try Again button. An attempt started by update does not
    // clear the flag; pressing the button does.
    connectFailed = true;
    engine().log().info(std::string("connecting to the room service failed: ") + toString(cause) + " (" +
                        roomClient()->session().serverAddress() + ")");
}

void WorkerMenu::onConnectionLost(DisconnectCause cause) {
    // Reconnecting is left to update, which finds the session unconnected and starts a new attempt
    // while play2 is set.
    engine().log().info(std::string("connection to the room service lost: ") + toString(cause));
}

}  // namespace st
