/*
 * Checks the lobby window from a player's side: rooms listed, created and joined, failures
 * reported, texts in each language, and the service going away. Lobby::open starts a game in a
 * bare scene with the window already open and returns once the client is in the lobby. Tests then
 * click through the game's GuiDriver or call the WorkerMenu directly, and roomBy adds rooms owned
 * by sessions that have no window. What one client does reaches the others only as the cluster is
 * stepped, so waits and settling come before the lists are read.
 */
#include <gtest/gtest.h>

#include <regex>

#include "multiplayer/room/WorkerMenu.h"
#include "multiplayer/room/lobby_countdown.h"
#include "platform/ui/sprite.h"
#include "room_games.h"

namespace st::test {
namespace {

// What the main menu is to the lobby window here: the countdown it shows.
class StandInCountdown : public Component, public LobbyCountdown {
public:
    // The window's "TIME TO CHOOSE ROOM" label shows this number; it stays put until a test
    // changes it.
    float left = 30;
    float secondsLeft() const override { return left; }
};

// The lobby window open in a menu of its own, with its loading label and the
// eight map sprites; the six towns are arenas.
void buildLobbyMenu(Scene& s) {
    GameObject& menu = s.createObject("Menu");
    menu.addComponent<StandInCountdown>();
    auto& lobby = menu.addComponent<WorkerMenu>();
    GameObject& loading = s.createObject("Loading");
    // Hidden from the start, so finding it active later means the window switched it on.
    loading.setActive(false);
    lobby.loadinglabel = loading;
    // Two more sprites than there are towns: the seventh and eighth maps can be picked but have no
    // scene to load.
    for (int i = 0; i < 8; ++i)
        lobby.sprity.emplace_back(s.createObject(numbered("Map", i)).addComponent<Sprite>());
    lobby.show = true;
    lobby.play2 = true;
}

// Adds to RoomGames a way to open the lobby window and a way to fill the list behind its back.
class Lobby : public RoomGames {
protected:
    Game& open(const std::string& name) {
        GameSetup setup;
        setup.scene = "lobby";
        // Has to run before the starting scene is loaded, since the "lobby" scene named above is
        // registered only in here.
        setup.prepare = [](ClusterGame& g) {
            Engine& e = g.engine();
            e.settings().screenWidth = 800;
            e.settings().screenHeight = 600;
            // Language 0 is the English the tests look for; a test of other languages writes this
            // preference again.
            writePref(e.prefs(), keys::kLanguage, 0);
            registerStandInTemplates(e);
            e.sceneRegistry().add("lobby", buildLobbyMenu);
            e.sceneRegistry().add("menu", [](Scene&) {});
            // A room's map name is also its scene's name, so a map outside these six cannot be
            // played.
            for (const char* town : {"Hra", "Hra 2", "Hra 3", "Hra 4", "Hra 5", "Hra 6"})
                e.sceneRegistry().add(town, buildArena);
            // Lets a joining client follow the master into its level without loading one itself.
            g.room().setAutomaticallySyncScene(true);
        };
        Game& game = add(name, std::move(setup));
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT. A
        // failure is recorded and the game is still handed back.
        EXPECT_TRUE(stepUntil([&] { return game.room->session().inLobby(); })) << name;
        cluster.settle();
        return game;
    }
    // Looked up on each call and dereferenced unchecked, so the game must have a lobby window in
    // its scene at that moment.
    WorkerMenu& lobby(Game& g) { return *g.engine->findObjectOfType<WorkerMenu>(); }
    bool loadingShown(Game& g) { return lobby(g).loadinglabel->activeSelf(); }
    // A room made by somebody outside the lobby window.
    void roomBy(const std::string& player, const std::string& roomName, int maxPlayers = 4) {
        // The session enters its own room and takes one of the places, so a room for one is full
        // from the start.
        ClusterSession& s = cluster.addSession(player);
        RoomOptions o = ClusterOptions::fourPlayerRoom();
        o.maxPlayers = maxPlayers;
        o.properties = {{room::kMapName, NetValue("Hra 2")}};
        // Only listed properties are visible from outside the room; without this the lobby could
        // not show the map.
        o.listedProperties = {room::kMapName};
        cluster.enterRoom(s, roomName, o);
    }
};

TEST_F(Lobby, ThreePlayersSeeARoomAppearAndFillUp) {
    Game& a = open("A");
    Game& b = open("B");
    Game& c = open("C");
    EXPECT_TRUE(b.gui->find("NO CITIES CREATED...", ControlKind::Label));
    // Picks the third map, which is why the level awaited below is "Hra 3".
    lobby(a).a3();
    ASSERT_TRUE(a.gui->click("CREATE CITY"));
    EXPECT_TRUE(stepUntil([&] { return a.scene() == "Hra 3"; }));
    EXPECT_EQ(readPref(a.engine->prefs(), keys::kSingle), 0);
    cluster.settle();
    // The name was made up by A's window, so it is read from B's list, where this is the only
    // room.
    const std::string roomName = lobby(b).allRooms.at(0).name;
    for (Game* g : {&b, &c}) {
        EXPECT_TRUE(g->gui->find(roomName, ControlKind::Label));
        EXPECT_TRUE(g->gui->find("Hra 3", ControlKind::Label));
        EXPECT_TRUE(g->gui->find("1/4", ControlKind::Label));
        EXPECT_TRUE(g->gui->find("JOIN", ControlKind::Button));
        EXPECT_FALSE(g->gui->find("NO CITIES CREATED...", ControlKind::Label));
    }
    ASSERT_TRUE(b.gui->click("JOIN"));
    // Checked before any step: the label has to appear with the click, not with the service's
    // answer.
    EXPECT_TRUE(loadingShown(b));
    // B gets the master's level by itself; C sees the room fill.
    EXPECT_TRUE(stepUntil([&] { return b.scene() == "Hra 3" && b.manager(); }));
    cluster.settle();
    EXPECT_TRUE(c.gui->find("2/4", ControlKind::Label));
    EXPECT_EQ(b.room->currentRoom()->name, roomName);
    // The test sets none of these values; they are what the create button gives a room, read from
    // B's side after joining.
    EXPECT_EQ(propertyInt(b.room->currentRoom()->properties, room::kRoundDuration), 300);
    EXPECT_EQ(propertyString(b.room->currentRoom()->properties, room::kGameMode), std::string("DM"));
    EXPECT_EQ(b.room->currentRoom()->maxPlayers, 4);
    EXPECT_EQ(b.room->currentRoom()->playerTtlMs, 5000);
}

TEST_F(Lobby, EachFailureShowsItsErrorLineForFourSeconds) {
    // This one room serves three failures: with its single place taken, a random join finds
    // nothing and a direct join is refused, and its name is no longer free for a new room.
    roomBy("X", "FULL", 1);
    Game& a = open("A");
    struct Case {
        std::function<void()> attempt;
        std::string line;
    };
    const Case cases[] = {
        {[&] { a.gui->click("JOIN RANDOM"); }, "Error: Can't join random room (none found)."},
        {[&] { a.gui->click("JOIN"); },
         "Error: Can't join room (full or unknown room name). "},  // followed by the service's message
        {[&] {
             lobby(a).roomName = "FULL";
             a.gui->click("CREATE CITY");
         },
         "Error: Can't create room (room name maybe already used)."},
        {[&] {
             lobby(a).roomName = "SEVENTH";
             // The seventh map has no town among the registered scenes.
             lobby(a).a7();
             a.gui->click("CREATE CITY");
         },
         "Error: Can't create room (no town for this map)."},
    };
    for (const Case& c : cases) {
        c.attempt();
        ASSERT_TRUE(stepUntil([&] { return a.gui->findStartingWith(c.line, ControlKind::Label); }, 2))
            << c.line;
        // The window keeps the moment at which the line goes; four seconds earlier is when it
        // appeared.
        const double shownAt = lobby(a).timeToClearDialog - 4;
        EXPECT_FALSE(loadingShown(a));
        EXPECT_EQ(a.scene(), "lobby");
        // Takes off the time already spent waiting: seen 0.1 s late, it runs 3.7 s to stand at
        // 3.8, where the line must still show. The 0.3 s after that leads to 4.1, past the limit.
        runSeconds(3.8 - (a.engine->time().time - shownAt));
        EXPECT_TRUE(a.gui->findStartingWith(c.line, ControlKind::Label)) << c.line;
        runSeconds(0.3);
        EXPECT_FALSE(a.gui->findStartingWith(c.line, ControlKind::Label)) << c.line;
        EXPECT_TRUE(lobby(a).errorDialog.empty());
    }
    // The refusal for lack of a town must leave no room behind on the service.
    EXPECT_FALSE(cluster.roomExists("SEVENTH"));
}

TEST_F(Lobby, TheCreateButtonGoesWithMoreThanTwentyRooms) {
    // Twenty is the last count at which the button stays; the room added below makes it
    // twenty-one.
    for (int i = 0; i < 20; ++i) roomBy(numbered("P", i), numbered("ROOM", i));
    Game& a = open("A");
    EXPECT_EQ(a.room->session().roomCount(), 20);
    EXPECT_TRUE(a.gui->find("CREATE CITY", ControlKind::Button));
    roomBy("P20", "ROOM20");
    runSeconds(1.2);  // the counts come once a second
    EXPECT_EQ(a.room->session().roomCount(), 21);
    EXPECT_FALSE(a.gui->find("CREATE CITY", ControlKind::Button));
    // Only creating is withdrawn: joining stays possible and the list still holds every room.
    EXPECT_TRUE(a.gui->find("JOIN RANDOM", ControlKind::Button));
    EXPECT_EQ(lobby(a).allRooms.size(), 21u);
}

TEST_F(Lobby, TheStatisticsLineSpeaksThePlayersLanguage) {
    roomBy("X", "ONE");
    Game& a = open("A");
    // Taken from the session instead of written as a number, so the line is checked against what
    // the service reports.
    const std::string online = std::to_string(a.room->session().playersOnline());
    struct Case {
        int language;
        std::string line;
        const char* create;
    };
    const Case cases[] = {
        {0, online + " users are online in 1 cities.", "CREATE CITY"},
        {1, online + " пользователи находятся в оперативном режиме 1 номера.", "СОЗДАТЬ ДОМ"},
        {2, online + " los jugadores estan en linea en 1 casas.", "CREAR CASA"},
        {3, online + " jogadores estao online em 1 casas.", "CRIAR CASA"},
    };
    for (const Case& c : cases) {
        writePref(a.engine->prefs(), keys::kLanguage, c.language);
        step(2);
        EXPECT_TRUE(a.gui->find(c.line, ControlKind::Label)) << c.language;
        EXPECT_TRUE(a.gui->find(c.create, ControlKind::Button)) << c.language;
    }
    // One past the last language with texts, 0 to 3: the line is left out rather than shown in
    // another language.
    writePref(a.engine->prefs(), keys::kLanguage, 4);
    step(2);
    EXPECT_FALSE(a.gui->findStartingWith(online + " ", ControlKind::Label));
}

TEST_F(Lobby, NamesAndTheCountdownAsThePlayerSeesThem) {
    Game& a = open("A");
    // "CITY", two spaces and a number from 0 to 999 without leading zeros: "CITY  7" fits, "CITY
    // 07" does not.
    EXPECT_TRUE(std::regex_match(lobby(a).roomName, std::regex("CITY  ([0-9]|[1-9][0-9]|[1-9][0-9][0-9])")))
        << lobby(a).roomName;
    EXPECT_TRUE(a.gui->find("TIME TO CHOOSE ROOM: 30", ControlKind::Label));
    a.engine->findObjectOfType<StandInCountdown>()->left = 29;
    step(1);
    EXPECT_TRUE(a.gui->find("TIME TO CHOOSE ROOM: 29", ControlKind::Label));
    // Editing the player name keeps it in the preferences and in the room service.
    ASSERT_TRUE(a.gui->setText(0, "Karel"));
    step(1);
    EXPECT_EQ(a.room->session().playerName(), "Karel");
    EXPECT_EQ(readPref(a.engine->prefs(), keys::kPlayerNameLobby), "Karel");
    ASSERT_TRUE(a.gui->setText(1, "MY TOWN"));
    EXPECT_EQ(lobby(a).roomName, "MY TOWN");
}

TEST_F(Lobby, MapChoicesHighlightTheirSprite) {
    Game& a = open("A");
    WorkerMenu& w = lobby(a);
    w.a5();
    // The choices are numbered from one and the index from zero: a5 gives 4, a8 gives 7.
    EXPECT_EQ(w.indexCheckboxu, 4);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.sprity[i]->spriteName, i == 4 ? "Button Blue A" : "Button Red A");
    w.a8();
    EXPECT_EQ(w.indexCheckboxu, 7);
    EXPECT_EQ(w.sprity[7]->spriteName, "Button Blue A");
    // The earlier choice has to turn red again, or two maps would look chosen.
    EXPECT_EQ(w.sprity[4]->spriteName, "Button Red A");
}

TEST_F(Lobby, WithoutTheServiceThePlayerMayTryAgain) {
    Game& a = open("A");
    cluster.network().stopServer();
    ASSERT_TRUE(stepUntil([&] { return a.gui->find("Try Again", ControlKind::Button) != nullptr; }, 3));
    EXPECT_TRUE(lobby(a).connectFailed);
    EXPECT_FALSE(a.gui->find("JOIN RANDOM"));
    EXPECT_TRUE(a.gui->find("   Not connected. Please connect to WIFI", ControlKind::Label));
    EXPECT_TRUE(a.client->logContains("connecting to the room service failed"));
    // With the lobby's own upkeep off, only the button tries again.
    lobby(a).play2 = false;
    step(5);
    ASSERT_TRUE(a.gui->click("Try Again"));
    // The click itself clears the failure and starts connecting, before any step is played.
    EXPECT_FALSE(lobby(a).connectFailed);
    EXPECT_TRUE(a.room->session().connecting());
    step(3);
    // The button leads to one more attempt, which fails like the first and brings the flag back.
    EXPECT_TRUE(lobby(a).connectFailed) << "the service is still away";
}

}  // namespace
}  // namespace st::test
