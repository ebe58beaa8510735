/*
 * Plays whole game clients through the menu scene and into the multiplayer lobby, using the same
 * buttons a player would press. Each test starts clients in one shared cluster, opens the lobby
 * for a town, then moves the cluster's clock until the expected control or scene appears. The
 * menu's own buttons go through the widget driver and the lobby's controls through the GUI driver.
 * Clients meet only through the cluster's network, so one player's actions need time to reach
 * another.
 */
#include <gtest/gtest.h>

#include <regex>

#include "content/town_names.h"
#include "frontend/menuskript.h"
#include "multiplayer/room/WorkerMenu.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widget_driver.h"
#include "room_games.h"

namespace st::test {
namespace {

// The game's own main menu, with the lobby its level buttons open in multiplayer.
class MenuLobby : public ::testing::Test {
protected:
    // The finders run on every call and dereference what they find, so they work after the menu
    // scene is loaded again but need that scene to be active.
    struct Player {
        ClusterGame* game;
        std::unique_ptr<GuiDriver> gui;
        std::unique_ptr<WidgetDriver> widgets;
        menuskript& menu() const { return *game->engine().findObjectOfType<menuskript>(); }
        WorkerMenu& lobby() const { return *game->engine().findObjectOfType<WorkerMenu>(); }
        std::string scene() const { return game->engine().activeScene().name(); }
        // True only for one exact pattern: entries 0 to 3 off and entry 4 on. A false result
        // doesn't tell which entry differs.
        bool lobbyObjectsShown() const {
            const auto& o = menu().MPObjekty;
            return !o[0]->activeSelf() && !o[1]->activeSelf() && !o[2]->activeSelf() && !o[3]->activeSelf() &&
                   o[4]->activeSelf();
        }
    };

    // The returned reference stays valid when more players start, because the vector holds
    // pointers and only those move when it grows.
    Player& start(const std::string& name, const std::string& playerName = "") {
        GameSetup setup;
        setup.gameScenes = true;
        setup.scene = "menu";
        setup.prepare = [playerName](ClusterGame& g) {
            g.engine().settings().screenWidth = 1280;
            g.engine().settings().screenHeight = 720;
            g.session().setPlayerName(playerName);
        };
        auto p = std::make_unique<Player>();
        p->game = &cluster.addGame(name, setup);
        p->gui = std::make_unique<GuiDriver>(p->game->engine());
        p->widgets = std::make_unique<WidgetDriver>(p->game->engine());
        players.push_back(std::move(p));
        return *players.back();
    }
    // Multiplayer from the title, then a town's button.
    void openLobby(Player& p, const char* town = townName(2)) {
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(p.widgets->click("MULTIPLAYER"));
        // The town is clicked once, without polling, so the menu gets its time first.
        cluster.runSeconds(2.2);
        ASSERT_TRUE(p.widgets->click(town));
    }

    // Declared before the players so that it is destroyed after them: their drivers were built on
    // its engines.
    GameCluster cluster;
    std::vector<std::unique_ptr<Player>> players;
};

TEST_F(MenuLobby, ATownButtonInMultiplayerOpensTheLobbyForThatTown) {
    Player& a = start("A");
    openLobby(a, townName(2));
    EXPECT_EQ(readPref(a.game->engine().prefs(), keys::kSingle), 0);
    EXPECT_TRUE(a.lobby().show);
    EXPECT_TRUE(a.lobby().play2);
    EXPECT_EQ(a.lobby().indexCheckboxu, 2);
    EXPECT_TRUE(a.lobbyObjectsShown());
    EXPECT_TRUE(a.menu().odpocet);
    // The player started with an empty name, so this one was filled in on the way: "SPIDER 42"
    // matches, "SPIDER 042" and "SPIDER 0" don't.
    EXPECT_TRUE(std::regex_match(a.game->session().playerName(), std::regex("SPIDER [1-9][0-9]{0,3}")))
        << a.game->session().playerName();
    ASSERT_TRUE(
        cluster.stepUntil([&] { return a.gui->find("CREATE CITY", ControlKind::Button) != nullptr; }));
    // Only the first digit is compared, so 29 and 21 both pass and the time spent connecting
    // doesn't matter.
    EXPECT_TRUE(a.gui->findStartingWith("TIME TO CHOOSE ROOM: 2", ControlKind::Label));
    // The chosen town's plate stands out.
    EXPECT_EQ(a.lobby().sprity.at(2)->spriteName, "Button Blue A");
    EXPECT_EQ(a.lobby().sprity.at(0)->spriteName, "Button Red A");
}

TEST_F(MenuLobby, CreatingARoomTakesThePlayerToTheTownAndAJoinerFollows) {
    Player& a = start("A", "Anna");
    Player& b = start("B", "Bert");
    openLobby(a, townName(2));
    openLobby(b, townName(0));
    cluster.settle();
    ASSERT_TRUE(a.gui->click("CREATE CITY"));
    // Town index 2 leads to scene "Hra 3": the scene numbers start at one.
    ASSERT_TRUE(cluster.stepUntil([&] { return a.scene() == "Hra 3"; }));
    cluster.settle();
    // One player in a room for four. There is no polling here, so the settling before it must
    // bring the room to B's list.
    ASSERT_TRUE(b.gui->find("1/4", ControlKind::Label));
    ASSERT_TRUE(b.gui->click("JOIN"));
    // B chose another town, but a room plays where its master is.
    ASSERT_TRUE(cluster.stepUntil([&] { return b.scene() == "Hra 3"; }));
    cluster.runSeconds(1);
    auto* manager = findRoomManager(b.game->engine());
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->isPaused);
    EXPECT_EQ(manager->gameMode, "DM");
    EXPECT_EQ(manager->roundDuration, 300);
    EXPECT_EQ(b.game->session().players().size(), 2u);
    // Leaving the room takes B back to a menu whose lobby works again.
    GuiDriver gui(b.game->engine());
    ASSERT_TRUE(gui.click("LEAVE ROOM"));
    ASSERT_TRUE(cluster.stepUntil([&] { return b.scene() == "menu"; }));
    cluster.runSeconds(0.5);
    // The same game gets fresh drivers for its second visit to the menu.
    Player again{b.game, std::make_unique<GuiDriver>(b.game->engine()),
                 std::make_unique<WidgetDriver>(b.game->engine())};
    openLobby(again, townName(4));
    // A is still in the room, so a count of one also shows that B's place was given up.
    ASSERT_TRUE(cluster.stepUntil([&] { return again.gui->find("1/4", ControlKind::Label) != nullptr; }));
    EXPECT_EQ(again.lobby().indexCheckboxu, 4);
}

TEST_F(MenuLobby, TheCountdownClosesTheLobbyAfterThirtySecondsEvenWithAJoinUnderWay) {
    Player& host = start("Host");
    openLobby(host);
    cluster.settle();
    ASSERT_TRUE(host.gui->click("CREATE CITY"));
    cluster.settle();
    // A slow link: the answer to a join takes seconds.
    cluster.network().setLatency(1500, 1500);
    Player& a = start("A");
    openLobby(a);
    const double openedAt = cluster.nowSeconds();
    ASSERT_TRUE(cluster.stepUntil([&] { return a.gui->find("JOIN", ControlKind::Button) != nullptr; }, 20));
    // Joining with at most a second left on the countdown makes it end before the slow answer can
    // arrive.
    ASSERT_TRUE(cluster.stepUntil([&] { return a.menu().cas2 <= 1; }, 30));
    ASSERT_TRUE(a.gui->click("JOIN"));
    EXPECT_TRUE(a.lobby().loadinglabel->activeSelf());
    ASSERT_TRUE(cluster.stepUntil([&] { return !a.menu().odpocet; }, 3));
    EXPECT_NEAR(cluster.nowSeconds() - openedAt, 30, 1);
    EXPECT_FALSE(a.game->session().inRoom()) << "the join was still on its way";
    EXPECT_FALSE(a.lobby().show);
    EXPECT_FALSE(a.lobbyObjectsShown());
    EXPECT_TRUE(a.menu().MPObjekty[1]->activeSelf());
    // Long enough for the late answer to come in; it must neither load the town nor leave the
    // client connected.
    cluster.runSeconds(8);
    EXPECT_EQ(a.scene(), "menu");
    EXPECT_FALSE(a.game->session().inRoom());
    EXPECT_FALSE(a.game->session().connected());
}

TEST_F(MenuLobby, BackClosesTheLobbyAndReopeningStartsTheCountdownAgain) {
    Player& a = start("A");
    openLobby(a);
    ASSERT_TRUE(cluster.stepUntil([&] { return a.game->session().connected(); }));
    cluster.runSeconds(5);
    // Five seconds off 30 leaves 25, with one to spare for rounding.
    EXPECT_LE(a.menu().cas2, 26);
    ASSERT_TRUE(a.widgets->click("LobbyBackButton"));
    EXPECT_FALSE(a.lobby().show);
    EXPECT_FALSE(a.lobby().play2);
    EXPECT_FALSE(a.lobbyObjectsShown());
    cluster.settle();
    EXPECT_FALSE(a.game->session().connected());
    EXPECT_FALSE(a.gui->find("CREATE CITY"));
    // The countdown runs on, out of sight, and does no harm when it ends.
    EXPECT_TRUE(a.menu().odpocet);
    ASSERT_TRUE(a.widgets->click(townName(0)));
    // Checked straight after the click: the old countdown was still running, and its remainder
    // must not shorten the new visit.
    EXPECT_EQ(a.menu().cas2, 30);
    EXPECT_EQ(a.lobby().indexCheckboxu, 0);
    EXPECT_TRUE(
        cluster.stepUntil([&] { return a.gui->find("CREATE CITY", ControlKind::Button) != nullptr; }));
}

}  // namespace
}  // namespace st::test
