// The standalone lobby screen in the game's own "lobby" scene, on clients of
// one in-memory room service: its names and choices, its own game version,
// the create form as other players see its room, joining, and the road to
// the room's map.
#include <gtest/gtest.h>

#include <optional>
#include <regex>

#include "content/town_names.h"
#include "content/lobby_scene.h"
#include "core/keys/preference_keys.h"
#include "frontend/ConnectMenu.h"
#include "frontend/menuskript.h"
#include "game_cluster.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/WorkerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/imgui/gui_driver.h"
#include "platform/ui/widget_driver.h"

namespace st::test {
namespace {

// Built in two steps: GCC 12 warns falsely about "literal" + std::to_string(n).
std::string numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// Accepts 111 to 998 and nothing else: 11[1-9] gives 111-119, 1[2-9][0-9] gives 120-199, then come
// 200-899, 900-989 and 990-998. 110 and 999 are refused, and since regex_match must cover the
// whole string, so is a fourth digit.
const std::regex kPlayerNumbered("PLAYER (11[1-9]|1[2-9][0-9]|[2-8][0-9]{2}|9[0-8][0-9]|99[0-8])");
const std::regex kRoomNumbered("ROOM NAME (11[1-9]|1[2-9][0-9]|[2-8][0-9]{2}|9[0-8][0-9]|99[0-8])");
// Same numbers, but in mixed case: this tells a name put in place of a blank one from the capitals
// the screen generates when it opens.
const std::regex kBlankReplaced("Player (11[1-9]|1[2-9][0-9]|[2-8][0-9]{2}|9[0-8][0-9]|99[0-8])");

// One player's game with the driver that reads and clicks its GUI. The accessors look their object
// up again at each call, because a scene change replaces what they find; don't keep a menu or room
// manager across one.
struct Player {
    ClusterGame* game = nullptr;
    std::unique_ptr<GuiDriver> gui;
    // Dereferences the search result unchecked, so call it only while the lobby screen exists.
    // roomManager() hands out the pointer instead, and tests check it for null.
    ConnectMenu& menu() const { return *game->engine().findObjectOfType<ConnectMenu>(); }
    RoomMultiplayerMenu* roomManager() const { return game->engine().findObjectOfType<RoomMultiplayerMenu>(); }
    std::string scene() const { return game->engine().activeScene().name(); }
    PreferenceStore& prefs() const { return game->engine().prefs(); }
    RoomSession& session() const { return game->session(); }
};

// Fixture for one cluster with any mix of full games (start, connected) and bare sessions
// (lobbySession). Games move only when the cluster is stepped, so after an action a test must
// step, settle or wait before it looks at the result.
class LobbyScreen : public ::testing::Test {
protected:

    // A player at the lobby screen (or `scene`), 1280 x 720; `before` runs before its first frame.
    Player& start(const std::string& name, std::function<void(ClusterGame&)> before = {},
                  const std::string& scene = kLobbyScene) {
        GameSetup setup;
        setup.gameScenes = true;
        setup.scene = scene;
        // The default size is set first and `before` runs last, so a test can replace the size, as
        // WindowLayout does.
        setup.prepare = [before](ClusterGame& g) {
            g.engine().settings().screenWidth = 1280;
            g.engine().settings().screenHeight = 720;
            if (before) before(g);
        };
        auto p = std::make_unique<Player>();
        p->game = &cluster.addGame(name, setup);
        p->gui = std::make_unique<GuiDriver>(p->game->engine());
        players.push_back(std::move(p));
        return *players.back();
    }
    Player& connected(const std::string& name, std::function<void(ClusterGame&)> before = {},
                      const std::string& scene = kLobbyScene) {
        Player& p = start(name, std::move(before), scene);
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function
        // returning void. The settle that follows lets the room list arrive before the test looks
        // at it.
        EXPECT_TRUE(cluster.stepUntil([&] { return p.session().connected(); })) << name;
        cluster.settle();
        return p;
    }
    // A press, then a frame of everyone: what it changed is on the screen.
    bool press(Player& p, const std::string& text) {
        // Without a successful click no frame is run, and the false return lets the caller's
        // ASSERT name the step that failed.
        if (!p.gui->click(text)) return false;
        cluster.step();
        return true;
    }
    // A bare client of the screen's game version, in its lobby.
    ClusterSession& lobbySession(const std::string& name, const std::string& version = ConnectMenu::kGameVersion) {
        ClusterSession& s = cluster.addSession(name);
        // The version decides which rooms a session sees and who sees its rooms. The default puts
        // it among this screen's players; passing WorkerMenu::kGameVersion puts it among those of
        // the main menu.
        cluster.connect(s, version);
        return s;
    }
    // Returns a copy of the first room with that name, so the result stays valid when the list was
    // a temporary or changes with a later step.
    static std::optional<RoomInfo> listed(const std::vector<RoomInfo>& list, const std::string& room) {
        for (const RoomInfo& r : list)
            if (r.name == room) return r;
        return std::nullopt;
    }

    // Declared before players and so destroyed after them: the GUI drivers go while the cluster
    // their games were added to still exists.
    GameCluster cluster;
    // Held by pointer so that the references start() returns stay valid while the vector grows;
    // the test with twelve players keeps all of them.
    std::vector<std::unique_ptr<Player>> players;
};

// Both maps are towns with the room objects for 16 a team, food and the playground.
void expectRoomMap(const Player& p) {
    RoomMultiplayerMenu* manager = p.roomManager();
    // A fatal failure here leaves only this helper, not the test that called it. That is why
    // callers check roomManager() again before they use it.
    ASSERT_NE(manager, nullptr) << p.scene();
    EXPECT_TRUE(manager->gameObject().activeInHierarchy()) << "the room's objects are on";
    EXPECT_EQ(manager->team_1.spawnPoints.size(), 16u);
    EXPECT_EQ(manager->team_2.spawnPoints.size(), 16u);
    EXPECT_EQ(manager->allSpawnPoints.size(), 32u);
    EXPECT_FALSE(manager->bodyNaZradlo.empty()) << "food points";
    Engine& e = p.game->engine();
    for (const char* tag : {"Ball", "gnome", "multiItem", "teleport", "Respawn"})
        EXPECT_FALSE(e.findAllWithTag(tag).empty()) << tag;
    for (const char* name : {"kolotoc", "trampolina", "trigger_skluzavka1"}) EXPECT_NE(e.find(name), nullptr) << name;
}

TEST_F(LobbyScreen, OpensWithGeneratedNamesTwelvePlayersTeamsAndAConnectionOfItsOwn) {
    // Uses start(), not connected(), because the checks below need the moment before the service
    // has answered.
    Player& a = start("A");
    // Until the service answers, the window is dimmed and says so.
    ASSERT_NE(a.gui->find("Connecting...", ControlKind::Box), nullptr);
    const GuiControl* create = a.gui->find("CREATE ROOM", ControlKind::Button);
    ASSERT_NE(create, nullptr);
    EXPECT_FALSE(create->enabled);

    const ConnectMenu& m = a.menu();
    EXPECT_TRUE(std::regex_match(m.playerName, kPlayerNumbered)) << m.playerName;
    EXPECT_TRUE(std::regex_match(m.newRoomName, kRoomNumbered)) << m.newRoomName;
    EXPECT_EQ(m.maxPlayersOptions, (std::vector<int>{4, 8, 12, 16}));
    EXPECT_EQ(m.maxPlayers, 12);
    EXPECT_EQ(m.gameMode, "TDM");
    // In seconds: ten minutes.
    EXPECT_EQ(m.roundDuration, 600);
    EXPECT_EQ(m.selectedMap, 0);
    // The maps of the two map scenes, named by their towns, each with its picture.
    ASSERT_EQ(m.allMaps.size(), 2u);
    EXPECT_EQ(m.allMaps[0].mapName, "TOWN SQUARE");
    EXPECT_EQ(m.allMaps[1].mapName, "MILITARY BASE");
    for (const AllMaps& map : m.allMaps) {
        ASSERT_TRUE(map.mapPreview) << map.mapName;
        EXPECT_EQ(map.mapPreview->width, 230);
        EXPECT_EQ(map.mapPreview->height, 160);
        // Four bytes a pixel: 230 * 160 * 4 = 147200. The u keeps the comparison with size()
        // unsigned.
        EXPECT_EQ(map.mapPreview->rgba.size(), 230u * 160 * 4);
    }
    EXPECT_NE(m.allMaps[0].mapPreview->rgba, m.allMaps[1].mapPreview->rgba) << "each map looks like itself";

    ASSERT_TRUE(cluster.stepUntil([&] { return a.session().connected(); }));
    // One more frame, so the controls looked up next are drawn by a screen that already knows it
    // is connected.
    cluster.step();
    // Written out instead of using ConnectMenu::kGameVersion, so that a change to the constant
    // shows up here; it would part players from the rooms of the earlier version.
    EXPECT_EQ(a.session().gameVersion(), "v0.0.1");
    EXPECT_EQ(a.gui->find("Connecting...", ControlKind::Box), nullptr);
    EXPECT_NE(a.gui->find("NO ROOMS CREATED...", ControlKind::Label), nullptr);
    EXPECT_TRUE(a.gui->find("CREATE ROOM", ControlKind::Button)->enabled);
}

struct StoredName {
    const char* name;
    // No value means the key is never written, which differs from a stored empty string.
    std::optional<std::string> stored;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's short name
// instead of its raw bytes.
void PrintTo(const StoredName& c, std::ostream* os) { *os << c.name; }

class StoredPlayerName : public LobbyScreen, public ::testing::WithParamInterface<StoredName> {};

TEST_P(StoredPlayerName, ReplacesTheGeneratedOneWhenThereIsOne) {
    const StoredName& c = GetParam();
    // Goes in through `before`, so the preference is already there when the screen runs its first
    // frame.
    Player& a = start("A", [&c](ClusterGame& g) {
        if (c.stored) writePref(g.engine().prefs(), keys::kPlayerName, *c.stored);
    });
    if (c.stored) {
        // Holds for the empty string too: what counts is that a name was stored, not that it has
        // any text.
        EXPECT_EQ(a.menu().playerName, *c.stored);
    } else {
        EXPECT_TRUE(std::regex_match(a.menu().playerName, kPlayerNumbered)) << a.menu().playerName;
    }
    // The room list shows a single text field, the player name. After CREATE ROOM, index 0 is the
    // room name instead, so setText(0, ...) means a different thing on each page.
    ASSERT_EQ(a.gui->textFields().size(), 1u);
    EXPECT_EQ(a.gui->textFields()[0]->text, a.menu().playerName);
    // The room name is never remembered.
    EXPECT_TRUE(std::regex_match(a.menu().newRoomName, kRoomNumbered));
}

INSTANTIATE_TEST_SUITE_P(Names, StoredPlayerName,
                         ::testing::Values(StoredName{"none", std::nullopt}, StoredName{"stored", "Tarantula Tom"},
                                           StoredName{"storedEmpty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyScreen, ARoundLengthOfZeroInTheSceneBecomesTenMinutesInTheRoom) {
    struct Case {
        int inScene, inRoom;
    };
    // Zero stands for "not set" and turns into 600; any other length, here 90, must pass through
    // unchanged.
    for (Case c : {Case{0, 600}, Case{90, 90}}) {
        SCOPED_TRACE(c.inScene);
        // Both rounds of the loop share one cluster, so the scene, the room and the players carry
        // the number to keep their names apart.
        const std::string scene = numbered("lobby with rounds of ", c.inScene);
        const std::string roomName = numbered("ROUNDS ", c.inScene);
        Player& a = connected(
            numbered("A", c.inScene),
            [&](ClusterGame& g) {
                // Takes a copy of the lobby's steps and adds one at the end, after the ConnectMenu
                // has been built, leaving the registered lobby itself as it was. The added step
                // captures c by value because the registry keeps it beyond this loop round.
                std::vector<SceneStep> steps = g.engine().sceneRegistry().find(kLobbyScene)->steps;
                steps.push_back([c](Scene& s) { s.findObjectOfType<ConnectMenu>()->roundDuration = c.inScene; });
                g.engine().sceneRegistry().add(scene, std::move(steps));
            },
            scene);
        EXPECT_EQ(a.menu().roundDuration, c.inRoom);
        // Someone outside the room has to read the property, to show that it reached the service
        // and not just A's own menu.
        ClusterSession& watcher = lobbySession(numbered("W", c.inScene));
        ASSERT_TRUE(press(a, "CREATE ROOM"));
        ASSERT_TRUE(a.gui->setText(0, roomName));
        ASSERT_TRUE(press(a, "CONTINUE"));
        cluster.settle();
        auto room = listed(watcher.session().roomList(), roomName);
        ASSERT_TRUE(room);
        EXPECT_EQ(propertyInt(room->properties, room::kRoundDuration), c.inRoom);
    }
}

struct MapCase {
    const char* name;
    // Without a value the room carries no map property at all.
    std::optional<std::string> mapName;
    const char* scene;
};
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.name; }

class RoomMap : public LobbyScreen, public ::testing::WithParamInterface<MapCase> {};

TEST_P(RoomMap, PicksTheSceneTheJoinerLoadsAfterTheFade) {
    const MapCase& c = GetParam();
    ClusterSession& host = lobbySession("Host");
    RoomOptions o;
    o.maxPlayers = 16;
    o.properties = {{room::kRoundDuration, NetValue(600)}, {room::kGameMode, NetValue(room::kTwoTeams)}};
    // Skipped for the "none" case, so the joiner meets a room that does not say which map it
    // plays.
    if (c.mapName) o.properties[room::kMapName] = NetValue(*c.mapName);
    // Names the properties that players still in the lobby may see; here that is the map alone.
    o.listedProperties = {room::kMapName};
    ASSERT_TRUE(cluster.enterRoom(host, "HOSTED", o));

    // Last played alone: the screen still takes the player into the room.
    Player& a = connected("A", [](ClusterGame& g) { writePref(g.engine().prefs(), keys::kSingle, 1); });
    ASSERT_TRUE(cluster.stepUntil([&] { return a.gui->find("JOIN ROOM", ControlKind::Button) != nullptr; }));
    ASSERT_TRUE(press(a, "JOIN ROOM"));
    ASSERT_TRUE(cluster.stepUntil([&] { return a.session().inRoom(); }));
    // Half a second is well inside the one-second fade, so the player is already in the room but
    // must still be on the lobby screen.
    cluster.runSeconds(0.5);
    EXPECT_EQ(a.scene(), kLobbyScene) << "the map loads after a second of fade";
    EXPECT_TRUE(a.menu().connectingToRoom);
    EXPECT_FLOAT_EQ(a.menu().fadeValue, 1);
    EXPECT_NE(a.gui->find("Loading...", ControlKind::Label), nullptr);
    // The queue stands still from joining until the map is loaded, so messages meant for the
    // room's objects wait for them; it has to be running again once the map is there.
    EXPECT_FALSE(a.session().messageQueueRunning()) << "nothing of the room lands in the screen";

    // Checked before the map loads as well, so that the count of 1 further down cannot come from a
    // line written too early.
    EXPECT_FALSE(a.game->engine().log().contains("Loading complete"));
    ASSERT_TRUE(cluster.stepUntil([&] { return a.scene() == c.scene; }));
    cluster.runSeconds(0.5);
    EXPECT_EQ(a.game->engine().log().count("Loading complete"), 1) << "written once the map is there";
    // The 1 written before the start has been cleared on the way into the room.
    EXPECT_EQ(readPref(a.prefs(), keys::kSingle), 0);
    EXPECT_TRUE(a.session().inRoom());
    EXPECT_TRUE(a.session().messageQueueRunning());
    expectRoomMap(a);
    ASSERT_NE(a.roomManager(), nullptr);
    EXPECT_EQ(a.roomManager()->roundDuration, 600);
    EXPECT_EQ(a.session().players().size(), 2u);
}

// Only the exact text "MILITARY BASE" leads to SP2. The same words in lower case, a name that
// belongs to neither map and a missing name all fall back to SP.
INSTANTIATE_TEST_SUITE_P(Maps, RoomMap,
                         ::testing::Values(MapCase{"militaryBase", "MILITARY BASE", "SP2"},
                                           MapCase{"townSquare", "TOWN SQUARE", "SP"},
                                           MapCase{"aMainMenuTown", "Hra 3", "SP"},
                                           MapCase{"lowerCase", "military base", "SP"},
                                           MapCase{"none", std::nullopt, "SP"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyScreen, JoinRoomWithABlankNameJoinsWithItAndStoresANumberedName) {
    ClusterSession& host = lobbySession("Host");
    RoomOptions o;
    o.properties = {{room::kMapName, NetValue("TOWN SQUARE")}, {room::kRoundDuration, NetValue(600)}};
    ASSERT_TRUE(cluster.enterRoom(host, "OPEN", o));
    Player& a = connected("A");
    ASSERT_TRUE(cluster.stepUntil([&] { return a.gui->find("JOIN ROOM", ControlKind::Button) != nullptr; }));
    // Three spaces count as blank although the string is not empty.
    ASSERT_TRUE(a.gui->setText(0, "   "));
    ASSERT_TRUE(press(a, "JOIN ROOM"));
    EXPECT_TRUE(a.menu().connectingToRoom);
    ASSERT_TRUE(cluster.stepUntil([&] { return a.session().inRoom(); }));
    cluster.settle();

    // The replacement comes too late for this join: the session enters with the spaces as typed
    // and the host sees them. Only the preference and the menu's field get the numbered name,
    // ready for the next time.
    EXPECT_EQ(a.session().playerName(), "   ");
    std::vector<std::string> seenByHost;
    for (const RoomPlayer& p : host.session().players()) seenByHost.push_back(p.name());
    EXPECT_EQ(seenByHost, (std::vector<std::string>{"Host", "   "}));
    const std::string stored = readPref(a.prefs(), keys::kPlayerName);
    EXPECT_TRUE(std::regex_match(stored, kBlankReplaced)) << stored;
    EXPECT_EQ(a.menu().playerName, stored);
}

struct FormCase {
    const char* name;
    std::string roomName;  // empty: the generated one
    // Button texts, pressed in this order once the form is open.
    std::vector<std::string> presses;
    int maxPlayers;
    // The value written into the room, "DM" or "TDM"; the buttons carry the longer words, so the
    // test translates it before looking for one.
    const char* mode;
    const char* map;
    const char* scene;
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class CreateForm : public LobbyScreen, public ::testing::WithParamInterface<FormCase> {};

TEST_P(CreateForm, WritesTheChoicesIntoTheRoomAsAnotherPlayerListsIt) {
    const FormCase& c = GetParam();
    Player& a = connected("A");
    // A second full game rather than a bare session, so that both its room data and the rows drawn
    // on its screen can be checked.
    Player& b = connected("B");
    ASSERT_TRUE(a.gui->setText(0, "Widow"));
    ASSERT_TRUE(press(a, "CREATE ROOM"));
    EXPECT_EQ(readPref(a.prefs(), keys::kPlayerName), "Widow") << "stored on opening the form";
    if (!c.roomName.empty()) {
        // With the form open, field 0 is the room name; the same index set the player name a few
        // lines above.
        ASSERT_TRUE(a.gui->setText(0, c.roomName));
    }
    for (const std::string& choice : c.presses) ASSERT_TRUE(press(a, choice)) << choice;
    // The chosen entry of each choice is green, the others white.
    for (const GuiControl* button : {a.gui->find(std::to_string(c.maxPlayers), ControlKind::Button),
                                     a.gui->find(std::string(c.mode) == "DM" ? "DEATHMATCH" : "TEAMDEATHMATCH"),
                                     a.gui->find(c.map, ControlKind::Button)}) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->tint, Color::green()) << button->text;
    }
    // Exactly one of the four counts may be green, so a choice that failed to clear the previous
    // one is caught.
    for (int count : {4, 8, 12, 16})
        EXPECT_EQ(a.gui->find(std::to_string(count), ControlKind::Button)->tint,
                  count == c.maxPlayers ? Color::green() : Color::white())
            << count;
    // Read before CONTINUE, while the lobby's menu is sure to exist; once the map has loaded,
    // menu() would have nothing to find.
    const std::string roomName = c.roomName.empty() ? a.menu().newRoomName : c.roomName;
    ASSERT_TRUE(press(a, "CONTINUE"));
    // Long enough for the room to reach B's list; A's change of scene is waited for separately
    // further down.
    cluster.settle();

    auto room = listed(b.menu().allRooms, roomName);
    ASSERT_TRUE(room) << roomName;
    EXPECT_EQ(room->maxPlayers, c.maxPlayers);
    EXPECT_EQ(room->playerCount, 1);
    EXPECT_EQ(propertyString(room->properties, room::kMapName), c.map);
    EXPECT_EQ(propertyInt(room->properties, room::kRoundDuration), 600);
    EXPECT_EQ(propertyString(room->properties, room::kGameMode), c.mode);
    // What B sees in its list.
    EXPECT_NE(b.gui->find(roomName, ControlKind::Label), nullptr);
    EXPECT_NE(b.gui->find(c.map, ControlKind::Label), nullptr);
    // The list shows players and limit together: with A alone in a room for 12 the label reads
    // "1/12".
    EXPECT_NE(b.gui->find(numbered("1/", c.maxPlayers), ControlKind::Label), nullptr);

    ASSERT_TRUE(cluster.stepUntil([&] { return a.scene() == c.scene; }));
    cluster.runSeconds(0.5);
    EXPECT_EQ(a.session().playerName(), "Widow");
    expectRoomMap(a);
    ASSERT_NE(a.roomManager(), nullptr);
    EXPECT_EQ(a.roomManager()->gameMode, c.mode);
}

// The first case presses nothing and so pins the defaults. The second moves every choice away from
// them, and the third goes to DEATHMATCH and back, where the last press must win.
INSTANTIATE_TEST_SUITE_P(
    Choices, CreateForm,
    ::testing::Values(FormCase{"asItOpens", "", {}, 12, "TDM", "TOWN SQUARE", "SP"},
                      FormCase{"everyChoiceChanged",
                               "BASE BRAWL",
                               {"16", "DEATHMATCH", "MILITARY BASE"},
                               16,
                               "DM",
                               "MILITARY BASE",
                               "SP2"},
                      FormCase{"changedBack", "SMALL", {"4", "DEATHMATCH", "TEAMDEATHMATCH"}, 4, "TDM", "TOWN SQUARE",
                               "SP"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LobbyScreen, ABlankRoomNameIsReplacedBeforeTheRoomIsCreated) {
    Player& a = connected("A");
    ClusterSession& watcher = lobbySession("W");
    ASSERT_TRUE(a.gui->setText(0, "Widow"));
    ASSERT_TRUE(press(a, "CREATE ROOM"));
    ASSERT_TRUE(a.gui->setText(0, "  "));
    ASSERT_TRUE(press(a, "CONTINUE"));
    cluster.settle();
    ASSERT_EQ(watcher.session().roomList().size(), 1u);
    const std::string room = watcher.session().roomList()[0].name;
    // Mixed case again marks the substitute for a blank name; the name generated at the start
    // would read "ROOM NAME" in capitals.
    EXPECT_TRUE(std::regex_match(room, std::regex("Room Name (11[1-9]|1[2-9][0-9]|[2-8][0-9]{2}|9[0-8][0-9]|99[0-8])")))
        << room;
    // The field takes over the substitute as well, so the screen and the service agree on what the
    // room is called.
    EXPECT_EQ(a.menu().newRoomName, room);
    EXPECT_EQ(a.session().playerName(), "Widow");
}

TEST_F(LobbyScreen, KeepsItsRoomsApartFromTheMainMenusOnTheWayThereAndBack) {
    ClusterSession& city = lobbySession("City", WorkerMenu::kGameVersion);
    RoomOptions o;
    o.maxPlayers = 4;
    o.properties = {{room::kMapName, NetValue("Hra")}};
    o.listedProperties = {room::kMapName};
    ASSERT_TRUE(cluster.enterRoom(city, "CITY OF FOUR", o));
    ClusterSession& big = lobbySession("Big");
    // Uses the same options as the first room, its limit of four included. The game version of the
    // two sessions is all that keeps the rooms apart, which is the point of the test.
    ASSERT_TRUE(cluster.enterRoom(big, "ROOM OF SIXTEEN", o));

    // From the menu's lobby, connected as the menu connects, to the screen.
    Player& a = start("A", {}, "menu");
    // The main menu's buttons are widgets and need this driver, while the room lists are drawn
    // through the GUI that a.gui reads. It is tied to the engine, not to a scene, so it still
    // serves after the way there and back.
    WidgetDriver widgets(a.game->engine());
    ASSERT_TRUE(widgets.click("MULTIPLAYER"));
    cluster.runSeconds(2.2);
    ASSERT_TRUE(widgets.click(townName(2)));
    ASSERT_TRUE(cluster.stepUntil([&] { return a.gui->find("CITY OF FOUR", ControlKind::Label) != nullptr; }));
    EXPECT_EQ(a.gui->find("ROOM OF SIXTEEN"), nullptr);
    ASSERT_TRUE(widgets.click("16-PLAYER ROOMS"));
    // Both conditions are needed: the player was already connected in the main menu, so
    // connected() alone could hold before the scene has changed.
    ASSERT_TRUE(cluster.stepUntil([&] { return a.scene() == kLobbyScene && a.session().connected(); }));
    cluster.settle();
    EXPECT_EQ(a.session().gameVersion(), "v0.0.1");
    EXPECT_NE(a.gui->find("ROOM OF SIXTEEN", ControlKind::Label), nullptr);
    EXPECT_EQ(a.gui->find("CITY OF FOUR"), nullptr);
    ASSERT_EQ(a.menu().allRooms.size(), 1u);

    // And back: the menu's lobby lists its own rooms again.
    ASSERT_TRUE(press(a, "MAIN MENU"));
    ASSERT_TRUE(cluster.stepUntil([&] { return a.scene() == "menu"; }));
    cluster.settle();
    ASSERT_TRUE(widgets.click("MULTIPLAYER"));
    cluster.runSeconds(2.2);
    // A different town from the first time, yet the same room is listed.
    ASSERT_TRUE(widgets.click(townName(0)));
    ASSERT_TRUE(cluster.stepUntil([&] { return a.gui->find("CITY OF FOUR", ControlKind::Label) != nullptr; }));
    // Going back has to bring the menu's own version with it, or its list would show the rooms of
    // the other screen.
    EXPECT_EQ(a.session().gameVersion(), "0.9");
    EXPECT_EQ(a.gui->find("ROOM OF SIXTEEN"), nullptr);
    const auto& menuRooms = a.game->engine().findObjectOfType<WorkerMenu>()->allRooms;
    ASSERT_EQ(menuRooms.size(), 1u);
    EXPECT_EQ(menuRooms[0].name, "CITY OF FOUR");
}

TEST_F(LobbyScreen, ARoomOfTwelveAllReachTheMapAndAThirteenthIsTurnedAway) {
    Player& host = connected("P1");
    ASSERT_TRUE(press(host, "CREATE ROOM"));
    // No count is chosen, so the room gets the form's default limit of 12.
    ASSERT_TRUE(host.gui->setText(0, "TWELVE"));
    ASSERT_TRUE(press(host, "CONTINUE"));
    cluster.settle();
    std::vector<Player*> room{&host};
    // The host is the first of the twelve, so eleven more join, one after the other; those who
    // came early may already be on the map while later ones are still in the lobby.
    for (int i = 2; i <= 12; ++i) {
        Player& p = connected(numbered("P", i));
        ASSERT_TRUE(p.gui->find("TWELVE", ControlKind::Label)) << i;
        ASSERT_TRUE(press(p, "JOIN ROOM")) << i;
        room.push_back(&p);
    }
    // Waits until the whole group is on the map, since each player's fade began at a different
    // time.
    ASSERT_TRUE(cluster.stepUntil(
        [&] { return std::all_of(room.begin(), room.end(), [](Player* p) { return p->scene() == "SP"; }); }, 20));
    cluster.runSeconds(0.5);
    cluster.settle();
    for (Player* p : room) {
        SCOPED_TRACE(p->game->name());
        EXPECT_EQ(p->session().players().size(), 12u);
        ASSERT_NE(p->roomManager(), nullptr);
        EXPECT_EQ(p->roomManager()->gameMode, "TDM");
        EXPECT_TRUE(p->roomManager()->isPaused) << "choosing a team";
    }
    expectRoomMap(*room.back());

    // The room is full: the fade stops and the screen stays as it was.
    Player& late = connected("P13");
    ASSERT_TRUE(late.gui->find("12/12", ControlKind::Label));
    ASSERT_TRUE(press(late, "JOIN ROOM"));
    // The press starts the joining at once, before the service has answered; only its refusal
    // takes the flag back.
    EXPECT_TRUE(late.menu().connectingToRoom);
    cluster.settle();
    EXPECT_FALSE(late.menu().connectingToRoom);
    EXPECT_FALSE(late.session().inRoom());
    // Longer than the one-second fade, so a map load still pending after the refusal would show as
    // a change of scene.
    cluster.runSeconds(1.5);
    EXPECT_EQ(late.scene(), kLobbyScene);
    EXPECT_EQ(late.gui->find("Loading..."), nullptr);
    EXPECT_NE(late.gui->find("CREATE ROOM", ControlKind::Button), nullptr);
}

struct ScreenSize {
    const char* name;
    int width, height;
};
void PrintTo(const ScreenSize& c, std::ostream* os) { *os << c.name; }

class WindowLayout : public LobbyScreen, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(WindowLayout, IsCentredWithTheSizesOfTheRoomListAndTheForm) {
    const ScreenSize& size = GetParam();
    ClusterSession& host = lobbySession("Host");
    RoomOptions o;
    o.maxPlayers = 16;
    o.properties = {{room::kMapName, NetValue("TOWN SQUARE")}};
    o.listedProperties = {room::kMapName};
    ASSERT_TRUE(cluster.enterRoom(host, "SIZED", o));
    // Runs after start() has set 1280 x 720 and replaces that size before the first frame.
    Player& a = connected("A", [size](ClusterGame& g) {
        g.engine().settings().screenWidth = size.width;
        g.engine().settings().screenHeight = size.height;
    });
    // Integer division keeps the window on whole pixels: 1280 x 720 gives 640 - 247 = 393 and 360
    // - 160 = 200, while 801 x 601 gives 400 - 247 = 153 and 300 - 160 = 140. The offsets are
    // fixed numbers, not half of the window's 490 x 330.
    const float x = float(size.width / 2 - 247), y = float(size.height / 2 - 160);
    auto window = [&]() -> Rect {
        for (const GuiControl& c : a.gui->controls())
            if (c.kind == ControlKind::Window) return c.rect;
        return {};
    };
    // A missing control is reported and yields an empty rectangle, so the test goes on to check
    // the remaining sizes.
    auto rectOf = [&](const char* text, ControlKind kind) {
        const GuiControl* c = a.gui->find(text, kind);
        EXPECT_NE(c, nullptr) << text;
        return c ? c->rect : Rect{};
    };
    // The pointers lead into the driver's current controls, so the list is collected again after
    // each press instead of being kept.
    auto scrollViews = [&] {
        std::vector<const GuiControl*> out;
        for (const GuiControl& c : a.gui->controls())
            if (c.kind == ControlKind::ScrollView) out.push_back(&c);
        return out;
    };
    EXPECT_EQ(window(), (Rect{x, y, 490, 330}));
    ASSERT_EQ(scrollViews().size(), 1u);
    EXPECT_EQ(scrollViews()[0]->rect.width, 465);
    EXPECT_EQ(scrollViews()[0]->rect.height, 225);
    EXPECT_EQ(rectOf("JOIN ROOM", ControlKind::Button).width, 100);
    EXPECT_EQ(rectOf("SIZED", ControlKind::Label).width, 150);
    EXPECT_EQ(rectOf("TOWN SQUARE", ControlKind::Label).width, 135);
    EXPECT_EQ(rectOf("1/16", ControlKind::Label).width, 60);
    for (const char* button : {"MAIN MENU", "CREATE ROOM"}) {
        EXPECT_EQ(rectOf(button, ControlKind::Button).width, 130) << button;
        EXPECT_EQ(rectOf(button, ControlKind::Button).height, 25) << button;
    }
    // at() throws when there is no text field, which fails the test instead of reading past the
    // end.
    EXPECT_EQ(a.gui->textFields().at(0)->rect.height, 25);

    ASSERT_TRUE(press(a, "CREATE ROOM"));
    // Changing to the form must neither move nor resize the window.
    EXPECT_EQ(window(), (Rect{x, y, 490, 330}));
    for (const char* count : {"4", "8", "12", "16"}) {
        const Rect r = rectOf(count, ControlKind::Button);
        EXPECT_EQ(r.width, 27) << count;
        EXPECT_EQ(r.height, 25) << count;
    }
    EXPECT_EQ(rectOf("TEAMDEATHMATCH", ControlKind::Button).width, 160);
    EXPECT_EQ(rectOf("DEATHMATCH", ControlKind::Button).width, 140);
    ASSERT_EQ(scrollViews().size(), 1u);
    const GuiControl& maps = *scrollViews()[0];
    EXPECT_EQ(maps.rect.width, 240);
    EXPECT_EQ(maps.rect.height, 160);
    EXPECT_TRUE(maps.verticalBar);
    EXPECT_EQ(rectOf("MILITARY BASE", ControlKind::Button).height, 25);
    const GuiControl* preview = nullptr;
    for (const GuiControl& c : a.gui->controls())
        if (c.kind == ControlKind::Texture) preview = &c;
    ASSERT_NE(preview, nullptr);
    // No map button has been pressed, so the picture shown belongs to the first map.
    EXPECT_EQ(preview->texture, a.menu().allMaps[0].mapPreview);
    EXPECT_EQ(preview->rect.width, 230);
    EXPECT_EQ(preview->rect.height, 160);
    // The picture starts 10 pixels to the right of the map list's edge, so it follows the list if
    // that moves.
    EXPECT_EQ(preview->rect.x, maps.rect.xMax() + 10);
}

// The second size is odd both ways, to catch a window placed on half pixels.
INSTANTIATE_TEST_SUITE_P(Screens, WindowLayout,
                         ::testing::Values(ScreenSize{"desktop", 1280, 720}, ScreenSize{"oddSizes", 801, 601}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace st::test
