/*
 * Runs a multiplayer room from arrival to the return to the menu: it resets the local player's
 * properties, spawns creatures, drops food, keeps the round clock and draws the HUD and pause
 * window. Clients share state through room and player properties; the master client publishes the
 * reference time from which the others work out the time left. fixedUpdate copies that state into
 * fields, and onGUI draws from them. When time runs out, fixedUpdate starts RoundEnded, which
 * hands over to Restart. Leaving ends in LoadMap, which fades the screen and loads the menu scene.
 * Outside a multiplayer game the frame, physics and GUI steps return at once.
 */
#include "multiplayer/room/RoomMultiplayerMenu.h"

#include "core/keys/preference_keys.h"
#include "multiplayer/room/in_language.h"
#include "multiplayer/room/room_bots.h"
#include "multiplayer/room/room_properties.h"
#include "multiplayer/room/round_texts.h"
#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"
#include "platform/physics/character_controller.h"

namespace st {

namespace {
constexpr float kStartDelay = 0.3f;
constexpr float kFirstFoodDelay = 1;
constexpr float kFoodHeight = 1.5f;
constexpr float kRoundEndSeconds = 5;
constexpr float kRespawnDelay = 0.2f;
constexpr double kFadeSeconds = 1;

int foodPeriod(Engine& e) {
    // The upper bound is exclusive, so a period is 15 to 69 whole seconds. It is drawn once when a
    // timer is set up, and that timer then keeps it.
    return e.random().range(15, 70);
}
}  // namespace

// The saved species number indexes dinousi, so reordering the names changes which spider a player
// gets. The caption tables share one language order, English, Russian, Spanish, Portuguese, and a
// new caption must follow it.
RoomMultiplayerMenu::RoomMultiplayerMenu()
    : dinousi{"Spider1", "Spider2", "Spider3", "Spider4", "Spider5", "Spider6", "Spider7", "Spider8"},
      polePrekladu1{"PAUSE", "ПАУЗЫ", "PAUSA", "PAUSA"},
      polePrekladu2{"LEADING PLAYER:", "Ведущий игрок:", "Actor principal:", "Protagonista:"},
      polePrekladu3{"LEAVE ROOM", "ПОКИНУТЬ КОМНАТУ:", "Dejarlo", "Deixe espaco"},
      polePrekladu4{"PLAYER LIST", "список игроков:", "Jugadores", "Jugadores"},
      polePrekladu7{"JOIN", "ПРИСОЕДИНИТЬСЯ", "UNIRSE", "JUNTE-SE"},
      polePrekladu6{"RESUME", "ПРОДОЛЖИТЬ", "CURRÍCULUM", "CURRÍCULO"} {}

RoomMultiplayerMenu* findRoomManager(Engine& engine) {
    // The network tag is tried first, and the room tag when no tagged object there has a manager
    // on itself or above it. Callers must expect null when both fail.
    for (const char* tag : {room::kNetworkTag, room::kRoomTag})
        if (GameObject* o = engine.findWithTag(tag))
            if (auto* manager = o->getComponentInParent<RoomMultiplayerMenu>()) return manager;
    return nullptr;
}

bool RoomMultiplayerMenu::multiplayer() const {
    // A true result also proves that roomClient() is not null, which is why the methods that test
    // this first dereference it without another check.
    return readPref(engine().prefs(), keys::kSingle) == 0 && roomClient() != nullptr;
}

int RoomMultiplayerMenu::language() const {
    return readPref(engine().prefs(), keys::kLanguage);
}

float RoomMultiplayerMenu::sharedClock() const {
    // Needs a room client: there is no null check here. Round times are differences between two
    // readings of this clock, so both must come from it and not from the local game time.
    return static_cast<float>(roomClient()->serverTime());
}

std::string RoomMultiplayerMenu::ownTeam() const {
    RoomClient* room = roomClient();
    if (!room) return {};
    // Without a room or a team property the result is empty. That is not the spectators' name, so
    // the join button stays off until the property has been set.
    return propertyString(room->localPlayer().properties(), room::kTeamName).value_or("");
}

// ---------------------------------------------------------------- the room's start

void RoomMultiplayerMenu::awake() {
    onMessage("DestroyZradlo",
              [this](const MessageArgs& a) { DestroyZradlo(messageArg<GameObject*>(a, 0)); });
    // The spider's own pause key (Escape, the back key) opens this menu in a room.
    onMessage("pausezovat", [this](const MessageArgs&) { pausezovat(); });
    // The name must match the one DestroyZradlo sends. Registration comes before the multiplayer
    // test, so it happens in either kind of game.
    if (NetworkView* view = networkView())
        view->addRpc("DestroyZradloByMaster", this, &RoomMultiplayerMenu::DestroyZradloByMaster);
    if (!multiplayer()) return;
    RoomClient& room = *roomClient();
    // Leaving a room switches the message queue off, so arriving in one has to switch it on again.
    room.setMessageQueueRunning(true);
    isPaused = true;
    if (auto* screen = engine().findSystem<Screen>()) resolutions = screen->resolutions();
    // Picks the middle entry: 5 resolutions give (5 - 1) / 2 = 2, and 6 also give 2. An empty list
    // gives -1 / 2 = 0, which is no valid index, so update() checks the range before using it.
    resolutionIndex = (static_cast<int>(resolutions.size()) - 1) / 2;
    enableHelper = engine().findWithTag(room::kEnableHelperTag);
    team_1.teamName = room::kTeamA;
    team_2.teamName = room::kTeamB;
    team_1_Color = Color::cyan();
    team_2_Color = Color::yellow();

    const CurrentRoom* current = room.currentRoom();
    auto duration = current ? propertyInt(current->properties, room::kRoundDuration) : std::nullopt;
    if (!duration) {
        // The lost connection takes the player back to the menu; without
        // a connection to lose, go back at once.
        if (room.connected())
            room.disconnect();
        else
            startLeaving();
        return;
    }
    roundDuration = *duration;
    gameMode = propertyString(current->properties, room::kGameMode).value_or("");

    // The player enters as a spectator with a clean count. "Kills" has to exist before the first
    // points arrive, because killsForOwnCall yields none while it is missing and doSkore then
    // writes nothing.
    room.setLocalPlayerProperties({{room::kTeamName, room::kSpectators}});
    room.setLocalPlayerProperties({{room::kKills, 0}});
    room.setLocalPlayerProperties({{room::kDeaths, 0}});
    // The master sets the round's start; a client arriving later takes over the published one, and
    // so joins the round with the time that is really left.
    if (room.isMasterClient()) {
        startRound();
    } else if (auto ref = propertyFloat(current->properties, room::kRefTime)) {
        referenceTime = *ref;
    }

    // Both teams' points in one list, for the modes without two teams, where SpawnPlayer may pick
    // from either side.
    allSpawnPoints.clear();
    for (const AllTeams* team : {&team_1, &team_2})
        for (const auto& point : team->spawnPoints) allSpawnPoints.push_back(point);

    startRoutine("WaitBeforeCheck", WaitBeforeCheck());
    invokeRepeating("zradlo", kFirstFoodDelay, static_cast<float>(foodPeriod(engine())),
                    &RoomMultiplayerMenu::zradlo);
}

void RoomMultiplayerMenu::start() {
    if (!multiplayer()) return;
    // The children of GrandChild are the places where food can drop. The timer set up in awake()
    // first fires after a second, and zradlo() does nothing while this list is empty.
    bodyNaZradlo.clear();
    if (GrandChild)
        for (Transform* point : GrandChild->transform().children())
            bodyNaZradlo.emplace_back(&point->gameObject());
    // A second timer of its own: every client drops food twice as often.
    invokeRepeating("zradlo", kFirstFoodDelay, static_cast<float>(foodPeriod(engine())),
                    &RoomMultiplayerMenu::zradlo);
}

void RoomMultiplayerMenu::startRound() {
    RoomClient& room = *roomClient();
    // The local copy is set along with the property, so the master does not wait for its own
    // update. Other clients in Restart wait for this property to change, so it must be written
    // anew for a new round.
    referenceTime = sharedClock();
    room.setRoomProperties({{room::kRefTime, referenceTime}});
    room.setRoomProperties({{room::kTeam1Score, 0}});
    room.setRoomProperties({{room::kTeam2Score, 0}});
}

Routine RoomMultiplayerMenu::WaitBeforeCheck() {
    // Holds the round clock in fixedUpdate for the first 0.3 seconds. Without it the first physics
    // steps would already compare the clock with the reference time and could end the round.
    delayAction = true;
    co_await seconds(kStartDelay);
    delayAction = false;
}

// ---------------------------------------------------------------- spawning, teams and food

bool RoomMultiplayerMenu::teamButtonEnabled(const AllTeams& team) const {
    const std::string own = ownTeam();
    // A spectator can choose either team. A player of team 1 with a creature can choose only team
    // 2, and one whose creature is gone can choose neither. During the result display both buttons
    // are off.
    return own != team.teamName && !roundEnded && (Player || own == room::kSpectators);
}

bool RoomMultiplayerMenu::joinButtonEnabled() const {
    return !Player && ownTeam() == room::kSpectators;
}

void RoomMultiplayerMenu::joinTeam(const std::string& teamName, const std::string& announced) {
    // Restart reads this flag: a player who never joined is sent to the menu instead of staying
    // for another round.
    joined = true;
    // An existing creature is kept and told to change sides; a new one is made only when there is
    // none.
    if (Player)
        SwapTeams(teamName);
    else
        SpawnPlayer(teamName);
    isPaused = false;
    gameObject().sendMessage("PlayerJoinedTeam", {announced});
}

void RoomMultiplayerMenu::SpawnPlayer(const std::string& teamName) {
    RoomClient* room = roomClient();
    if (!room) return;
    // The old creature goes first, so the player does not own two. The team property is written
    // before the new creature is made, so that its start-up code can find the new team there.
    if (Player) room->destroy(Player.get());
    if (enableHelper) enableHelper->setActive(true);
    room->setLocalPlayerProperties({{room::kTeamName, teamName}});
    const std::string playerName = room->localPlayer().name();

    // Without two teams, team 1's name stands for everybody: the player gets the species chosen in
    // the menu, at a point from either team's list. Other cases use the shared prefab at the
    // team's own points.
    if (teamName == team_1.teamName && gameMode != room::kTwoTeams) {
        const int count = static_cast<int>(allSpawnPoints.size());
        const int spawnIndex = engine().random().range(0, count);
        const int species = readPref(engine().prefs(), keys::kSelectedDino);
        // The eight names accept species 0 to 7, where 0 makes "Spider1". A saved number outside
        // that range, or a level without spawn points, ends the spawn before the index drawn above
        // is used.
        if (count == 0 || species < 0 || species >= static_cast<int>(dinousi.size())) return;
        GameObject* point = allSpawnPoints[spawnIndex].get();
        if (!point) return;
        GameObject* creature = room->instantiate(dinousi[species], Vec3{}, Quat{}, 0);
        if (!creature) return;
        Player = creature;
        creature->setName(playerName);
        auto* controller = creature->getComponentInChildren<CharacterController>(true);
        kocka = controller ? &controller->gameObject() : nullptr;
        // The creature is made at the origin, and then the part that carries the controller is
        // moved, not the root. Only the point's turn about the vertical axis is taken over, so a
        // tilted point does not tilt the spider. Remote copies learn the place from the streamed
        // pose, whose first value they take at once.
        if (kocka) {
            kocka->transform().setPosition(point->transform().position());
            kocka->transform().setLocalEulerAngles({0, point->transform().localEulerAngles().y, 0});
        }
        if (roomCamera) roomCamera->setActive(false);
        return;
    }

    // Every name other than team 1's counts as team 2 here, so callers must pass one of the two
    // names.
    const AllTeams& team = teamName == team_1.teamName ? team_1 : team_2;
    const int count = static_cast<int>(team.spawnPoints.size());
    const int spawnIndex = engine().random().range(0, count);
    if (count == 0) return;
    GameObject* point = team.spawnPoints[spawnIndex].get();
    if (!point) return;
    GameObject* creature =
        room->instantiate(playerPrefab.name, point->transform().position(), point->transform().rotation(), 0);
    if (!creature) return;
    Player = creature;
    creature->setName(playerName);
    if (roomCamera) roomCamera->setActive(false);
}

void RoomMultiplayerMenu::SwapTeams(const std::string& teamName) {
    RoomClient* room = roomClient();
    if (!room || !Player) return;
    // Restart reads this property to decide which team to spawn for, so it has to change together
    // with the creature's side.
    room->setLocalPlayerProperties({{room::kTeamName, teamName}});
    // The creature itself carries out the change; nothing is destroyed or spawned here. The
    // message demands a receiver on it.
    Player->sendMessage("SwapTeams", {}, Receiver::Required);
}

void RoomMultiplayerMenu::zradlo() {
    RoomClient* room = roomClient();
    // The timers run until the scene goes, through the fade after leaving.
    if (!room || !room->inRoom() || bodyNaZradlo.empty()) return;
    // The list holds handles, and a point may have gone since start() collected it, hence the null
    // test before its transform is read.
    GameObject* point = bodyNaZradlo[engine().random().range(0, static_cast<int>(bodyNaZradlo.size()))].get();
    // The upper bound is exclusive, so the offsets are -1 or 0, never +1.
    const float x = static_cast<float>(engine().random().range(-1, 1));
    const float z = static_cast<float>(engine().random().range(-1, 1));
    if (!point) return;
    room->instantiate(room::kFoodTemplate, point->transform().position() + Vec3{x, kFoodHeight, z}, Quat{},
                      0);
}

void RoomMultiplayerMenu::DestroyZradlo(GameObject* obj) {
    RoomClient* room = roomClient();
    if (!room || !obj) return;
    // Objects without a network view, scene objects and our own are destroyed directly, and so is
    // everything when we are the master. If a client that is not the master removes food dropped
    // by somebody else, only the request goes out.
    auto* view = obj->getComponent<NetworkView>();
    // The service lets only the owner and the master destroy an object: food
    // another player dropped is removed by the master for us.
    if (view && !view->isSceneView() && room->inRoom() && !view->isMine() && !room->isMasterClient()) {
        // The view id is sent because a pointer means nothing on another client; the master looks
        // its own copy up by that id.
        if (NetworkView* own = networkView())
            own->rpc("DestroyZradloByMaster", CallTarget::MasterClient, view->viewId());
        return;
    }
    room->destroy(obj);
}

void RoomMultiplayerMenu::DestroyZradloByMaster(std::int32_t viewId) {
    RoomClient* room = roomClient();
    // Two clients may ask for the same piece of food; the second request then finds no view and
    // ends here. The master role is tested again because it can move to another client while the
    // call is under way.
    NetworkView* view = room ? room->findView(viewId) : nullptr;
    // Only food: nobody gets other objects removed this way.
    if (!view || !room->isMasterClient() || view->templateName() != room::kFoodTemplate) return;
    room->destroy(&view->gameObject());
}

// ---------------------------------------------------------------- every frame and physics step

void RoomMultiplayerMenu::update() {
    if (!multiplayer()) return;
    Input& input = engine().input();
    // Tab only flips the flag; onGUI draws the window and the helper below follows it in the same
    // frame.
    if (input.keyDown(Key::Tab)) isPaused = !isPaused;
    if (input.keyDown(Key::P)) {
        if (auto* screen = engine().findSystem<Screen>()) {
            screen->setFullScreen(!screen->fullScreen());
            // The flag changes at the end of the frame, so it still reads the old value here.
            if (!screen->fullScreen() && resolutionIndex >= 0 &&
                resolutionIndex < static_cast<int>(resolutions.size()))
                screen->setResolution(resolutions[resolutionIndex].width, resolutions[resolutionIndex].height,
                                      true);
        }
    }
    // Keeps the helper active exactly while the menu is closed. Comparing with its present state
    // first avoids switching it again every frame.
    if (enableHelper) {
        if (isPaused && enableHelper->activeSelf()) enableHelper->setActive(false);
        if (!isPaused && !enableHelper->activeSelf()) enableHelper->setActive(true);
    }
    publishPing();
}

void RoomMultiplayerMenu::publishPing() {
    const float now = static_cast<float>(engine().time().time);
    // Skips the updates missed during a long pause. With updateRate 2, a next update due at 3 and
    // now 10, the due time moves to just before 10 and one ping is published; otherwise the loop
    // would publish four, for 3, 5, 7 and 9.
    if (now - updateRate > nextUpdateTime) nextUpdateTime = now - engine().time().deltaTime;
    RoomClient& room = *roomClient();
    // updateRate must be greater than zero, or the due time would not pass the present and this
    // loop would not end.
    while (nextUpdateTime < now) {
        room.setLocalPlayerProperties({{room::kPing, room.roundTripTimeMs()}});
        nextUpdateTime += updateRate;
    }
}

int RoomMultiplayerMenu::SortPlayers(const RoomPlayer& a, const RoomPlayer& b) {
    auto killsA = propertyInt(a.properties(), room::kKills);
    auto killsB = propertyInt(b.properties(), room::kKills);
    // A positive result means that b belongs before a: kills of 3 and 7 give 4, so the second
    // player moves ahead. A player without "Kills" gives 0 and is left in place.
    if (!killsA || !killsB) return 0;
    return *killsB - *killsA;
}

void RoomMultiplayerMenu::refreshPlayers() {
    // Works on a fresh copy of the service's list. Kills of 3, 7, 5 become 7, 3, 5 and then 7, 5,
    // 3. Equal players keep the service's order, since a swap needs a result above zero.
    allPlayers = roomClient()->players();
    // An insertion sort: it never breaks on a comparison that is not a
    // strict order (players without "Kills" compare equal to everyone).
    for (std::size_t i = 1; i < allPlayers.size(); ++i)
        for (std::size_t j = i; j > 0 && SortPlayers(allPlayers[j - 1], allPlayers[j]) > 0; --j)
            std::swap(allPlayers[j - 1], allPlayers[j]);
    leadingPlayer = allPlayers.empty() ? std::string() : allPlayers.front().name();
}

void RoomMultiplayerMenu::fixedUpdate() {
    if (!multiplayer()) return;
    RoomClient& room = *roomClient();
    // Sorting runs in every physics step in a free-for-all, but in other modes only while the menu
    // is open. There the score list on screen keeps the players and order of the last refresh
    // until the menu opens again.
    if (isPaused || gameMode == room::kFreeForAll) refreshPlayers();
    // Out of the room the service's clock no longer counts from the room's
    // start: a client that lost its room would end a round of its own on
    // its way to the menu, with nobody leading it.
    if (!delayAction && room.inRoom()) {
        // With a duration of 300, a reference time of 1000 and the clock at 1120, 180 seconds are
        // left. At 1300 the result is 0, which already counts as the end.
        const float t = static_cast<float>(roundDuration) - (sharedClock() - referenceTime);
        if (t > 0) {
            currentRoundTime = t;
        } else {
            currentRoundTime = 0;
            // Time stays at zero for many steps while the result shows, so this flag is what keeps
            // RoundEnded from being started again in each of them.
            if (!roundEnded) {
                startRoutine("RoundEnded", RoundEnded());
                isPaused = false;
                roundEnded = true;
            }
        }
    }
    // A missing score property leaves the last known score standing instead of showing zero.
    if (const CurrentRoom* current = room.currentRoom()) {
        if (auto s = propertyInt(current->properties, room::kTeam1Score)) team1Score = *s;
        if (auto s = propertyInt(current->properties, room::kTeam2Score)) team2Score = *s;
    }
}

// ---------------------------------------------------------------- rounds, restart and leaving

Routine RoomMultiplayerMenu::RoundEnded() {
    RoomClient& room = *roomClient();
    const CurrentRoom* current = room.currentRoom();
    gameMode = current ? propertyString(current->properties, room::kGameMode).value_or("") : std::string();
    // The text is fixed before the wait, and onGUI shows it as long as roundEnded is set. Later
    // changes to the scores or the leader do not alter the announced result.
    finalText = gameMode == room::kTwoTeams
                    ? teamRoundResult(team_1.teamName, team1Score, team_2.teamName, team2Score)
                    : winnerRoundResult(leadingPlayer);
    engine().log().info("round over: " + finalText);
    co_await seconds(kRoundEndSeconds);
    startRoutine("Restart", Restart());
}

Routine RoomMultiplayerMenu::Restart() {
    RoomClient& room = *roomClient();
    room.disconnect();
    if (!room.inRoom()) co_return;
    room.setLocalPlayerProperties({{room::kKills, 0}});
    room.setLocalPlayerProperties({{room::kDeaths, 0}});
    if (room.isMasterClient()) {
        startRound();
    } else {
        // Looks the room up afresh on each call, because the current room can disappear between
        // frames. It then returns none, which differs from any reference time, so the wait below
        // ends instead of hanging.
        auto refTime = [&room] {
            const CurrentRoom* current = room.currentRoom();
            return current ? propertyFloat(current->properties, room::kRefTime) : std::nullopt;
        };
        while (room.inRoom() && refTime() == referenceTime) co_await nextFrame();
        // The wait ends for two reasons, a new reference time or a lost room, and only the first
        // may go on to respawn.
        if (!room.inRoom()) co_return;
        if (auto ref = refTime()) referenceTime = *ref;
    }
    // The creature of the finished round is removed before the pause, and the room is tested again
    // afterwards, since it can be lost during any wait.
    if (Player) room.destroy(Player.get());
    co_await seconds(kRespawnDelay);
    if (!room.inRoom()) co_return;
    if (const std::string team = ownTeam(); team != room::kSpectators) SpawnPlayer(team);
    roundEnded = false;
    // A player who never joined goes back to the menu like everyone else:
    // reloading the level here would find no room.
    if (!joined) startLeaving();
    room.disconnect();
}

void RoomMultiplayerMenu::LeaveRoom() {
    RoomClient* room = roomClient();
    if (!room || !room->connected()) return;
    // The team is given up while the connection still stands. The menu is not loaded here: the
    // disconnection leads to onConnectionLost, which does that.
    room->setLocalPlayerProperties({{room::kTeamName, room::kSpectators}});
    room->disconnect();
}

void RoomMultiplayerMenu::startLeaving() {
    // Losing the connection and leaving the room can both be reported for one departure; the
    // second report must not start another fade and load.
    if (isRoutineRunning("LoadMap")) return;
    startRoutine("LoadMap", LoadMap("menu"));
}

void RoomMultiplayerMenu::onConnectionLost(DisconnectCause cause) {
    if (!multiplayer()) return;
    roomClient()->setMessageQueueRunning(false);
    engine().log().info(std::string("connection to the room service lost: ") + toString(cause));
    isPaused = false;
    if (roomCamera) roomCamera->setActive(true);
    startLeaving();
}

void RoomMultiplayerMenu::onLeftRoom() {
    if (!multiplayer()) return;
    RoomClient& room = *roomClient();
    // Our creature is removed before the message queue stops. The room camera then takes over the
    // view that the creature's spawn had switched off.
    if (Player) room.destroy(Player.get());
    room.setMessageQueueRunning(false);
    isPaused = false;
    if (roomCamera) roomCamera->setActive(true);
    startLeaving();
}

Routine RoomMultiplayerMenu::LoadMap(std::string sceneName) {
    if (RoomClient* room = roomClient()) room->setMessageQueueRunning(false);
    // From here on FadeScreen draws its cover; before this it returns at once.
    fadeDir = 1;
    // Real seconds: a paused game still leaves. Plain frame waits: GCC 12
    // destroys a capturing lambda in a co_await expression twice, which
    // would drop one reference too many of what it holds.
    const double fadeEnd = engine().time().unscaledTime + kFadeSeconds;
    while (engine().time().unscaledTime < fadeEnd) co_await nextFrame();
    const std::shared_ptr<AsyncLoad> load = engine().loadSceneAsync(sceneName, LoadPriority::High);
    // This routine goes with its scene the moment the new one is active, so
    // it never sees the load done: the load writes the line.
    Engine& e = engine();
    // The callback captures the engine and not this object, which is gone with its scene by the
    // time the load reports.
    load->whenDone([&e] { e.log().info("Loading complete"); });
    while (!load->isDone()) co_await nextFrame();
}

// ---------------------------------------------------------------- HUD and pause menu

namespace {
constexpr Color kListTint{1, 1, 1, 0.7f};
constexpr Color kRowsTint{1, 1, 1, 0.8f};
constexpr Color kPlayerListTint{0, 20, 0, 0.6f};
constexpr int kFadeDepth = -10;
const std::array<std::string, 4> kFillWithBots{"FILL WITH BOTS", "ДОБАВИТЬ БОТОВ", "AÑADIR BOTS", "ADICIONAR BOTS"};

std::string teamOf(const RoomPlayer& p) {
    // A player whose team is not yet set gives an empty name. Such a player counts as no
    // spectator, so the score list shows them, while the two-team table has no section for them.
    return propertyString(p.properties(), room::kTeamName).value_or("");
}
bool isSpectator(const RoomPlayer& p) {
    return teamOf(p) == room::kSpectators;
}

void valueLabel(Gui& gui, const RoomPlayer& p, const char* key, const char* prefix,
                LayoutOptions options = {}) {
    // A missing property draws no label at all, so a player who has not published a value is not
    // shown with a false zero.
    if (auto v = propertyInt(p.properties(), key)) gui.label(prefix + std::to_string(*v), options);
}

void centredHeader(Gui& gui, Color colour, const std::string& text) {
    gui.setColor(colour);
    gui.beginHorizontal();
    gui.flexibleSpace();
    gui.label(text);
    gui.flexibleSpace();
    gui.endHorizontal();
}
}  // namespace

void RoomMultiplayerMenu::onGUI() {
    if (!multiplayer()) return;
    Gui* gui = findGui(engine());
    // The drawing helpers below fetch the GUI again and dereference it unchecked, so they rely on
    // this test and must be called from here.
    if (!gui) return;
    const int w = static_cast<int>(gui->screenWidth()), h = static_cast<int>(gui->screenHeight());
    gui->setSkin(guiSkin);
    drawScoreList();
    gui->setColor(kListTint);
    if (isPaused) {
        gui->setColor(kListTint);
        // On a 1280 x 720 screen the window starts at x 640 - 300 = 340 and y 360 - 210 = 150. It
        // is centred across and sits 40 below the middle, because its height is 500.
        gui->window(0, Rect{float(w / 2 - 300), float(h / 2 - 210), 600, 500},
                    [this](int id) { MainMenu(id); });
    }
    drawTimer();
    gui->setColor(kListTint);
    drawTeamPanels();
    gui->beginArea(Rect{float(w - 170), 20, 200, 35});
    if (gui->button(room::inLanguage(polePrekladu1, language()), guiSKin1,
                    {layout::width(150), layout::height(35)}))
        isPaused = !isPaused;
    gui->endArea();
    gui->setColor(Color::white());
    if (roundEnded) gui->box(Rect{float(w / 2 - 200), float(h / 2 - 100), 400, 30}, finalText);
    FadeScreen();
}

void RoomMultiplayerMenu::drawScoreList() {
    Gui& gui = *findGui(engine());
    const std::string me = roomClient()->localPlayer().name();
    gui.beginArea(Rect{5, 0, 300, 500});
    for (const RoomPlayer& p : allPlayers) {
        // allPlayers is the list as last sorted by refreshPlayers, so the rows come out with the
        // highest "Kills" first.
        if (isSpectator(p)) continue;
        gui.setColor(p.name() == me ? Color::yellow() : Color::white());
        gui.beginHorizontal(gui.style("box"));
        gui.label(p.name(), {layout::width(150)});
        valueLabel(gui, p, room::kKills, "SCORE: ", {layout::width(115)});
        gui.flexibleSpace();
        gui.endHorizontal();
    }
    gui.endArea();
}

void RoomMultiplayerMenu::drawTimer() {
    Gui& gui = *findGui(engine());
    const int w = static_cast<int>(gui.screenWidth());
    gui.setColor(Color::white());
    gui.box(Rect{float(w / 2 - 50), 45, 100, 30}, roundTimerText(currentRoundTime));
}

void RoomMultiplayerMenu::drawTeamPanels() {
    Gui& gui = *findGui(engine());
    const int w = static_cast<int>(gui.screenWidth());
    if (gameMode != room::kTwoTeams) {
        gui.setColor(Color::white());
        gui.box(Rect{float(w / 2 - 150), 80, 300, 30},
                room::inLanguage(polePrekladu2, language()) + leadingPlayer);
        return;
    }
    struct Panel {
        int x;
        const AllTeams& team;
        Color colour;
        std::int32_t score;
    };
    // The panels are 200 wide and centred on one third and two thirds of the screen: a width of
    // 1200 puts them at 300 and 700.
    for (const Panel& panel : {Panel{w / 3 - 100, team_1, team_1_Color, team1Score},
                               Panel{w - w / 3 - 100, team_2, team_2_Color, team2Score}}) {
        gui.beginArea(Rect{float(panel.x), 45, 200, 30});
        gui.beginHorizontal(gui.style("box"), {layout::width(200), layout::height(30)});
        gui.setColor(panel.colour);
        gui.label(panel.team.teamName + ":");
        gui.space(5);
        gui.setColor(Color::white());
        gui.label(std::to_string(panel.score));
        gui.endHorizontal();
        gui.endArea();
    }
}

void RoomMultiplayerMenu::MainMenu(int windowID) {
    Gui& gui = *findGui(engine());
    const int lang = language();
    gui.bringWindowToFront(windowID);
    gui.space(10);
    gui.beginHorizontal();
    gui.setColor(Color::white());
    // Left of the buttons, where the game runs bots: a press fills the room with them.
    if (RoomBots* bots = engine().findSystem<RoomBots>()) {
        // The enabled state applies to whatever is drawn next, so it must be set back to true
        // after the button or the rest of the window would be disabled too.
        gui.setEnabled(bots->placesToFill() > 0);
        if (gui.button(room::inLanguage(kFillWithBots, lang), guiSKin1, {layout::width(200), layout::height(35)})) bots->fill();
        gui.setEnabled(true);
        gui.space(5);
    } else {
        // Stands in for the 200 wide button and its gap of 5, so the column of buttons keeps its
        // place when there are no bots.
        gui.space(205);
    }
    gui.beginVertical();
    if (gameMode == room::kTwoTeams) {
        for (const AllTeams* team : {&team_1, &team_2}) {
            gui.setEnabled(teamButtonEnabled(*team));
            if (gui.button(team->teamName, guiSKin1, {layout::width(250), layout::height(25)}))
                joinTeam(team->teamName, team->teamName);
        }
    } else {
        gui.setEnabled(joinButtonEnabled());
        // Joining without teams uses team 1's name, which leads SpawnPlayer to the chosen species
        // and the combined spawn points. The announcement says "battle" instead of a team.
        if (gui.button(room::inLanguage(polePrekladu7, lang), guiSKin1,
                       {layout::width(200), layout::height(35)}))
            joinTeam(team_1.teamName, "battle");
    }
    gui.setEnabled(true);
    // Resume is offered only to a player with a creature, since a spectator has no play to go back
    // to.
    if (Player &&
        gui.button(room::inLanguage(polePrekladu6, lang), guiSKin1, {layout::width(200), layout::height(35)}))
        isPaused = false;
    if (gui.button(room::inLanguage(polePrekladu3, lang), guiSKin1, {layout::width(200), layout::height(35)}))
        LeaveRoom();
    gui.setColor(kPlayerListTint);
    // The list below is the window's only view: this button changes nothing.
    // Its green tint would swallow light text, so its caption is dark.
    GuiStyle listButton = guiSKin1;
    listButton.normal.textColor = listButton.hover.textColor = listButton.active.textColor = Color::black();
    gui.button(room::inLanguage(polePrekladu4, lang), listButton, {layout::width(200), layout::height(35)});
    gui.endVertical();
    gui.endHorizontal();
    gui.space(10);
    gui.space(5);
    gui.setColor(Color::white());

    // The position returned is kept and passed in again on the next pass; without that the list
    // would jump back to its start.
    scroll3 = gui.beginScrollView(scroll3, {layout::width(580), layout::height(300)});
    gui.setColor(kRowsTint);
    const bool twoTeams = gameMode == room::kTwoTeams;
    if (twoTeams) {
        // The pairs hold references, so the teams and their spawn point lists are not copied on
        // every GUI pass.
        for (const auto& [team, colour] : {std::pair<const AllTeams&, Color>{team_1, team_1_Color},
                                           std::pair<const AllTeams&, Color>{team_2, team_2_Color}}) {
            centredHeader(gui, colour, team.teamName);
            for (const RoomPlayer& p : allPlayers)
                if (teamOf(p) == team.teamName) drawPlayerRow(p, true);
        }
    } else {
        centredHeader(gui, Color::green(), "ALL PLAYERS");
        for (const RoomPlayer& p : allPlayers)
            if (!isSpectator(p)) drawPlayerRow(p, false);
    }
    // Spectators are listed in every mode, with their ping but no score.
    centredHeader(gui, Color::green(), "- SPECTATORS -");
    const std::string me = roomClient()->localPlayer().name();
    for (const RoomPlayer& p : allPlayers) {
        if (!isSpectator(p)) continue;
        gui.setColor(p.name() == me ? Color::yellow() : Color::white());
        gui.beginHorizontal(gui.style("box"));
        gui.label(p.name());
        gui.flexibleSpace();
        valueLabel(gui, p, room::kPing, "PING: ");
        gui.endHorizontal();
    }
    gui.endScrollView();
}

void RoomMultiplayerMenu::drawPlayerRow(const RoomPlayer& p, bool twoTeams) {
    Gui& gui = *findGui(engine());
    gui.setColor(p.name() == roomClient()->localPlayer().name() ? Color::yellow() : Color::white());
    gui.beginHorizontal(gui.style("box"));
    gui.label(p.name(), {layout::width(150)});
    // Deaths appear only with two teams; elsewhere the same "Kills" property is labelled as the
    // score.
    if (twoTeams) {
        valueLabel(gui, p, room::kKills, "KILLS: ", {layout::width(115)});
        valueLabel(gui, p, room::kDeaths, "DEATHS: ", {layout::width(115)});
    } else {
        valueLabel(gui, p, room::kKills, "SCORE: ", {layout::width(115)});
    }
    gui.flexibleSpace();
    valueLabel(gui, p, room::kPing, "PING: ");
    gui.endHorizontal();
}

void RoomMultiplayerMenu::FadeScreen() {
    if (fadeDir != 1) return;
    Gui& gui = *findGui(engine());
    const float w = gui.screenWidth(), h = gui.screenHeight();
    // In front of all the room draws, the pause window and the kill feed's notices too.
    gui.setDepth(kFadeDepth);
    // Real frame time, like the wait before the menu loads.
    fadeValue = clampf(fadeValue + engine().time().unscaledDeltaTime * 15, 0, 1);
    // The cover gains 15 per second, so from 0 it is opaque after about 0.07 seconds, or four
    // frames at 60 a second. The rest of LoadMap's one second passes behind a full cover.
    gui.setColor(Color::white().withAlpha(fadeValue));
    if (blackScreen) gui.drawTexture(Rect{0, 0, w, h}, blackScreen);
    gui.setColor(Color::white());
    GuiStyle centred = gui.style("label");
    centred.alignment = TextAnchor::MiddleCenter;
    gui.label(Rect{float(static_cast<int>(w) / 2 - 75), float(static_cast<int>(h) / 2 - 15), 150, 30},
              "Loading...", centred);
    // Puts the depth back, so that whatever is drawn later with this GUI does not land in front as
    // well.
    gui.setDepth(0);
}

}  // namespace st
