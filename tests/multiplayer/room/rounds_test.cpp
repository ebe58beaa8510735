#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "room_games.h"

namespace st::test {
namespace {

using Leaving = RoomGames;

class Rounds : public RoomGames {
protected:
    // The moment (on the test's one clock) each client saw its round end.
    std::map<std::string, double> roundEnds(std::vector<Game*> gs, double maxSeconds) {
        std::map<std::string, double> ends;
        stepUntil(
            [&] {
                for (Game* g : gs)
                    if (!ends.count(g->room->localPlayer().name()) && g->manager() &&
                        g->manager()->roundEnded)
                        ends[g->room->localPlayer().name()] = nowMs();
                return ends.size() == gs.size();
            },
            maxSeconds);
        return ends;
    }
};

TEST_F(Rounds, TheRoundEndsOnEveryClientAtTheSameSharedClockInstantAndAllReturnToTheMenu) {
    Game& a = enter("A", room::kFreeForAll, 4);
    const double roundStartMs = nowMs();
    runSeconds(1);
    Game& b = enter("B", room::kFreeForAll, 4);
    runSeconds(1);
    Game& c = enter("C", room::kFreeForAll, 4);  // joins late and never picks a side
    ASSERT_TRUE(a.gui->click("JOIN"));
    ASSERT_TRUE(b.gui->click("JOIN"));
    a.manager()->isPaused = true;  // a paused player has the menu closed at the end
    auto ends = roundEnds({&a, &b, &c}, 7);
    ASSERT_EQ(ends.size(), 3u);
    // Each client looks at the clock once a physics step (20 ms), however late it joined.
    EXPECT_NEAR(ends["A"], ends["B"], 20);
    EXPECT_NEAR(ends["A"], ends["C"], 20);
    EXPECT_NEAR(ends["A"], roundStartMs + 4000, 40);
    for (Game* g : {&a, &b, &c}) {
        EXPECT_FALSE(g->manager()->isPaused);
        EXPECT_EQ(g->manager()->currentRoundTime, 0);
        EXPECT_TRUE(g->gui->find(g->manager()->finalText, ControlKind::Box));
    }
    // The winner shows for five seconds, then everyone leaves for the menu.
    runSeconds(4.8);
    for (Game* g : {&a, &b, &c}) EXPECT_EQ(g->scene(), kArena);
    EXPECT_TRUE(
        stepUntil([&] { return a.scene() == "menu" && b.scene() == "menu" && c.scene() == "menu"; }, 4));
    for (Game* g : {&a, &b, &c}) EXPECT_FALSE(g->room->connected());
}

TEST_F(Rounds, TheWinnerIsTheBetterTeamOrTheLeadingPlayer) {
    struct Case {
        const char* mode;
        int team1, team2;
        int killsOfB;
        const char* text;
    };
    const Case cases[] = {
        {room::kTwoTeams, 3, 3, 0, "Draw... Restarting"},
        {room::kTwoTeams, 4, 3, 0, "TEAM A Won... Restarting"},
        {room::kTwoTeams, 2, 5, 0, "TEAM B Won... Restarting"},
        {room::kFreeForAll, 0, 0, 5, "B is Winner... Restarting"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string roomName = numbered("ROUND", n++);
        Game& a = enter("A", c.mode, 2, roomName);
        Game& b = enter("B", c.mode, 2, roomName);
        step(30);
        a.room->setRoomProperties({{room::kTeam1Score, c.team1}});
        a.room->setRoomProperties({{room::kTeam2Score, c.team2}});
        b.room->setLocalPlayerProperties({{room::kKills, c.killsOfB}});
        auto ends = roundEnds({&a, &b}, 3.5);
        ASSERT_EQ(ends.size(), 2u) << roomName;
        EXPECT_EQ(a.manager()->finalText, c.text) << roomName;
        EXPECT_EQ(b.manager()->finalText, c.text) << roomName;
        stepUntil([&] { return a.scene() == "menu" && b.scene() == "menu"; }, 10);
    }
}

TEST_F(Rounds, TeamScoresRaisedAtTheSameMomentBothCount) {
    Game& a = enter("A", room::kTwoTeams);
    Game& b = enter("B", room::kTwoTeams);
    step(30);
    // Two kills for team A and one for team B in the same frame, from two clients,
    // counted with compare-and-set as the players' kills are.
    a.room->session().addToRoomProperty(room::kTeam1Score, 1);
    b.room->session().addToRoomProperty(room::kTeam1Score, 1);
    b.room->session().addToRoomProperty(room::kTeam2Score, 1);
    step(30);
    for (Game* g : {&a, &b}) {
        EXPECT_EQ(g->manager()->team1Score, 2);
        EXPECT_EQ(g->manager()->team2Score, 1);
        EXPECT_TRUE(g->gui->find("2", ControlKind::Label));
    }
}

TEST_F(Leaving, TheLeaveButtonShowsThePlayerAsASpectatorBeforeItLeavesForTheMenu) {
    Game& a = enter("A");
    Game& b = enter("B");
    step(30);
    ASSERT_TRUE(a.gui->click("JOIN"));
    step(10);
    a.manager()->isPaused = true;
    step(1);
    ASSERT_TRUE(a.gui->click("LEAVE ROOM"));
    bool seenAsSpectator = false;
    stepUntil(
        [&] {
            for (const RoomPlayer& p : b.room->players())
                if (p.name() == "A" &&
                    propertyString(p.properties(), room::kTeamName) == std::string(room::kSpectators))
                    seenAsSpectator = true;
            return a.scene() == "menu";
        },
        300);
    EXPECT_TRUE(seenAsSpectator);
    EXPECT_EQ(a.scene(), "menu");
    // A's creature went with it; B stays and carries on, alone once A's time to live is over.
    runSeconds(6);
    EXPECT_EQ(b.scene(), kArena);
    EXPECT_EQ(b.room->players().size(), 1u);
}

TEST_F(Leaving, ALostConnectionFadesOutAndLoadsTheMenu) {
    Game& a = enter("A");
    step(30);
    ASSERT_TRUE(a.gui->click("JOIN"));
    cut(a);
    EXPECT_TRUE(stepUntil([&] { return a.manager() && a.manager()->fadeDir == 1; }, 3.5));
    EXPECT_TRUE(a.manager()->roomCamera->activeSelf());
    EXPECT_FALSE(a.room->messageQueueRunning());
    step(2);
    EXPECT_TRUE(a.gui->find("Loading...", ControlKind::Label));
    // The black covers everything, the kill feed's notices too.
    const std::vector<GuiControl>& drawn = a.gui->controls();
    auto firstOf = [&](auto matches) {
        return std::find_if(drawn.begin(), drawn.end(), matches) - drawn.begin();
    };
    const auto notice = firstOf([](const GuiControl& c) { return c.text == "joined battle"; });
    const auto black = firstOf([](const GuiControl& c) { return c.kind == ControlKind::Texture; });
    ASSERT_LT(notice, static_cast<std::ptrdiff_t>(drawn.size())) << "the notice of A's join is shown";
    ASSERT_LT(black, static_cast<std::ptrdiff_t>(drawn.size()));
    EXPECT_GT(black, notice) << "the fade is drawn in front of the notice";
    EXPECT_TRUE(stepUntil([&] { return a.scene() == "menu"; }, 3.5));
    step(2);
    EXPECT_EQ(a.engine->log().count("connection to the room service lost"), 1);
    EXPECT_EQ(a.engine->log().count("Loading complete"), 1) << "written once the menu is there";
}

// The room's clock counts from the room's start on the service: a client
// cut off from it has no round left to end while it fades out to the menu.
TEST_F(Leaving, APlayerCutOffEndsNoRoundOnTheWayToTheMenu) {
    cluster.network().advance(600 * 1000.0);  // the service has been up for ten minutes
    Game& a = enter("A");
    Game& b = enter("B");
    step(30);
    ASSERT_TRUE(a.gui->click("JOIN"));
    step(10);
    cut(a);
    ASSERT_TRUE(stepUntil([&] { return !a.room->inRoom(); }, 3.5));
    bool ended = false;
    EXPECT_TRUE(stepUntil(
        [&] {
            if (a.scene() != kArena) return true;
            ended = ended || a.manager()->roundEnded;
            return false;
        },
        3.5));
    EXPECT_FALSE(ended);
    EXPECT_FALSE(a.engine->log().contains("round over"));
    EXPECT_FALSE(b.manager()->roundEnded) << "the room's round goes on";
}

TEST_F(Leaving, LeavingWhileNotConnectedWritesNothing) {
    Game& a = enter("A");
    step(30);
    a.room->disconnect();
    step(1);
    const auto before = a.room->localPlayer().properties();
    a.manager()->LeaveRoom();
    EXPECT_EQ(a.room->localPlayer().properties(), before);
}

}  // namespace
}  // namespace st::test
