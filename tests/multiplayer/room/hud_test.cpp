/*
 * Checks what a room draws over the game and how it answers clicks, keys and changed player
 * properties. Each test enters one or more games into a room and steps them together, then looks
 * up the drawn controls in a game's GuiDriver by text, kind, place or tint. State is changed
 * through buttons, key taps, room properties or the menu's own fields. Drawn controls follow such
 * a change only after a step, so the tests step before they read them again. Places are worked out
 * for a screen 800 wide.
 */
#include <gtest/gtest.h>

#include "room_games.h"

namespace st::test {
namespace {

using Hud = RoomGames;

// Compares the corner exactly, which suits areas placed at whole pixels; gives null when no area
// starts there. The pointer is into the driver's list of controls, so use it before stepping on.
const GuiControl* areaAt(const GuiDriver& gui, float x, float y) {
    for (const GuiControl& c : gui.controls())
        if (c.kind == ControlKind::Area && c.rect.x == x && c.rect.y == y) return &c;
    return nullptr;
}

// Labels of that text, leaving out the kill feed's column at the right.
std::vector<const GuiControl*> roomLabels(const GuiDriver& gui, const char* text) {
    // Keeps the order in which findAll gives the labels; the free-for-all test relies on it to
    // tell one list's row from the other's.
    std::vector<const GuiControl*> out;
    // On a screen 800 wide the feed's column starts at 800 - 228.6 = 571.4; a label further left
    // belongs to the lists.
    for (const GuiControl* c : gui.findAll(text, ControlKind::Label))
        if (c->rect.x < 800 - 800 / 3.5f) out.push_back(c);
    return out;
}

TEST_F(Hud, TheTimerShowsMinutesAndSecondsRoundedUp) {
    Game& a = enter("A");
    step(30);
    RoomMultiplayerMenu& m = *a.manager();
    m.delayAction = true;  // holds the clock still
    struct Case {
        float left;
        const char* text;
    };
    // Part seconds count as whole ones: 59.2 becomes 60 and reads 01:00, and 0.01 still reads
    // 00:01. Hours are dropped: 3725 s is 62 minutes and 5 seconds, shown as 02:05.
    for (Case c : {Case{300, "05:00"}, Case{59.2f, "01:00"}, Case{0, "00:00"}, Case{3725, "02:05"},
                   Case{0.01f, "00:01"}}) {
        m.currentRoundTime = c.left;
        step(1);
        const GuiControl* box = a.gui->find(c.text, ControlKind::Box);
        ASSERT_TRUE(box) << c.left;
        // Centred: 350 plus half of 100 is 400, the middle of the screen.
        EXPECT_EQ(box->rect, (Rect{350, 45, 100, 30})) << c.left;
    }
}

TEST_F(Hud, TeamPanelsSitAtAThirdOfTheWidthFromEachSide) {
    Game& a = enter("A", room::kTwoTeams);
    step(30);
    // The corners looked up next hold for this width only.
    ASSERT_EQ(a.engine->settings().screenWidth, 800);
    // The panel is 200 wide, so its middle is at 266, a third of 800 in whole pixels. The second
    // mirrors it: 800 - 166 - 200 = 434.
    const GuiControl* first = areaAt(*a.gui, 166, 45);
    const GuiControl* second = areaAt(*a.gui, 434, 45);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->rect.width, 200);
    EXPECT_EQ(first->rect.height, 30);
    const GuiControl* teamA = a.gui->find("TEAM A:", ControlKind::Label);
    const GuiControl* teamB = a.gui->find("TEAM B:", ControlKind::Label);
    ASSERT_TRUE(teamA && teamB);
    // The overlap equals the label's own rectangle only if the label lies wholly inside the panel.
    EXPECT_TRUE(first->rect.intersect(teamA->rect) == teamA->rect);
    EXPECT_TRUE(second->rect.intersect(teamB->rect) == teamB->rect);
    EXPECT_EQ(teamA->tint, Color::cyan());
    EXPECT_EQ(teamB->tint, Color::yellow());
    // Two-team play has no leading-player box.
    EXPECT_FALSE(a.gui->findStartingWith("LEADING PLAYER:"));
}

TEST_F(Hud, TheLeadingPlayerBoxSpeaksThePlayersLanguage) {
    struct Case {
        int language;
        const char* prefix;
        const char* pause;
        const char* join;
    };
    for (Case c :
         {Case{0, "LEADING PLAYER:", "PAUSE", "JOIN"}, Case{1, "Ведущий игрок:", "ПАУЗЫ", "ПРИСОЕДИНИТЬСЯ"},
          Case{2, "Actor principal:", "PAUSA", "UNIRSE"}, Case{3, "Protagonista:", "PAUSA", "JUNTE-SE"}}) {
        // A room for each language keeps the earlier cases' players out, so the newcomer is the
        // one named as leading.
        const std::string roomName = numbered("LANG", c.language);
        Game& a = enter(numbered("Lead", c.language), room::kFreeForAll, 300, roomName);
        // Written once the game is in the room, so the texts have five steps to take up the
        // language.
        writePref(a.engine->prefs(), keys::kLanguage, c.language);
        step(5);
        const GuiControl* box =
            a.gui->find(std::string(c.prefix) + a.room->localPlayer().name(), ControlKind::Box);
        ASSERT_TRUE(box) << c.language;
        EXPECT_EQ(box->rect, (Rect{250, 80, 300, 30}));
        EXPECT_TRUE(a.gui->find(c.pause, ControlKind::Button)) << c.language;
        EXPECT_TRUE(a.gui->find(c.join, ControlKind::Button)) << c.language;
    }
}

TEST_F(Hud, ThePauseButtonAndTabToggleTheMenu) {
    Game& a = enter("A");
    step(30);
    RoomMultiplayerMenu& m = *a.manager();
    // The menu is open on entering, so the first click closes it and Tab opens it again.
    ASSERT_TRUE(m.isPaused);
    ASSERT_TRUE(a.gui->click("PAUSE"));
    // The click flips the flag at once, while the drawn buttons follow only after the next step.
    EXPECT_FALSE(m.isPaused);
    step(1);
    EXPECT_FALSE(a.gui->find("LEAVE ROOM"));
    // The helper object is the menu's opposite: active while the menu is closed, inactive while it
    // is open.
    EXPECT_TRUE(m.enableHelper->activeSelf());
    a.engine->input().tap(Key::Tab);
    step(2);
    EXPECT_TRUE(m.isPaused);
    EXPECT_TRUE(a.gui->find("LEAVE ROOM"));
    EXPECT_FALSE(m.enableHelper->activeSelf());
}

TEST_F(Hud, ThePKeySwitchesFullScreenAndPicksTheMiddleResolution) {
    offeredResolutions = std::vector<Resolution>{{800, 600, 60}, {1024, 768, 60}, {1600, 900, 60}};
    Game& a = enter("A");
    step(5);
    a.engine->input().tap(Key::P);
    step(2);
    EXPECT_TRUE(a.engine->settings().fullScreen);
    // The middle one of the three offered, neither the smallest nor the largest.
    EXPECT_EQ(a.engine->settings().screenWidth, 1024);
    EXPECT_EQ(a.engine->settings().screenHeight, 768);
    a.engine->input().tap(Key::P);
    step(2);
    EXPECT_FALSE(a.engine->settings().fullScreen);
}

TEST_F(Hud, ListsShowPlayersByTeamWithTheLocalNameInYellow) {
    Game& a = enter("A", room::kTwoTeams);
    // The twin joins the other team, so a row of that name turns up in both teams' lists.
    Game& twin = enter("A", room::kTwoTeams);  // another player of the same name
    Game& b = enter("B", room::kTwoTeams);
    Game& c = enter("C", room::kTwoTeams);
    step(30);
    ASSERT_TRUE(a.gui->click("TEAM A"));
    ASSERT_TRUE(twin.gui->click("TEAM B"));
    ASSERT_TRUE(b.gui->click("TEAM B"));
    b.room->setLocalPlayerProperties({{room::kKills, 3}});
    // Sent apart from the kills: both numbers must show below, so the second change may not wipe
    // out the first.
    b.room->setLocalPlayerProperties({{room::kDeaths, 2}});
    // C has no team yet: listed as a player, in no team and not among the spectators.
    c.room->setLocalPlayerProperties({{room::kTeamName, NetValue()}});
    step(20);
    // Set directly, so the team list is drawn whatever joining a team did to the menu.
    a.manager()->isPaused = true;
    step(5);
    auto rowsNamed = [&](const char* name) { return roomLabels(*a.gui, name); };
    // The score list (all but spectators) and the pause menu's team list.
    ASSERT_EQ(rowsNamed("A").size(), 4u);
    // Four rows are two players in two lists each. The twin's are yellow on this screen too, since
    // the tint goes by name and not by player.
    for (const GuiControl* row : rowsNamed("A")) EXPECT_EQ(row->tint, Color::yellow());
    for (const GuiControl* row : rowsNamed("B")) EXPECT_EQ(row->tint, Color::white());
    EXPECT_EQ(rowsNamed("C").size(), 1u);  // the score list only
    EXPECT_TRUE(a.gui->find("KILLS: 3"));
    EXPECT_TRUE(a.gui->find("DEATHS: 2"));
    EXPECT_TRUE(a.gui->find("SCORE: 3"));
    const GuiControl* headerA = a.gui->find("TEAM A", ControlKind::Label);
    const GuiControl* headerB = a.gui->find("TEAM B", ControlKind::Label);
    const GuiControl* spectators = a.gui->find("- SPECTATORS -", ControlKind::Label);
    ASSERT_TRUE(headerA && headerB && spectators);
    // y grows downwards, so a smaller y means higher on the screen.
    EXPECT_LT(headerA->rect.y, headerB->rect.y);
    EXPECT_LT(headerB->rect.y, spectators->rect.y);
    EXPECT_EQ(headerA->tint, Color::cyan());
    EXPECT_EQ(headerB->tint, Color::yellow());
}

TEST_F(Hud, FreeForAllListsAllPlayersThenSpectators) {
    Game& a = enter("A");
    Game& b = enter("B");
    step(30);
    // Only B joins; A stays a spectator with its menu still open, which is why both lists can be
    // read on its screen.
    ASSERT_TRUE(b.gui->click("JOIN"));
    b.room->setLocalPlayerProperties({{room::kKills, 7}});
    step(20);
    const GuiControl* all = a.gui->find("ALL PLAYERS", ControlKind::Label);
    const GuiControl* spectators = a.gui->find("- SPECTATORS -", ControlKind::Label);
    ASSERT_TRUE(all && spectators);
    EXPECT_EQ(all->tint, Color::green());
    auto bRows = roomLabels(*a.gui, "B");
    auto aRows = roomLabels(*a.gui, "A");
    ASSERT_EQ(bRows.size(), 2u);  // the score list and the list of all players
    ASSERT_EQ(aRows.size(), 1u);  // a spectator: in the spectators' list only
    EXPECT_GT(aRows[0]->rect.y, spectators->rect.y);
    // Index 1 is the row in the list of all players, the score list's row coming first; it has to
    // lie between the two headers.
    EXPECT_GT(bRows[1]->rect.y, all->rect.y);
    EXPECT_LT(bRows[1]->rect.y, spectators->rect.y);
    EXPECT_EQ(a.manager()->leadingPlayer, "B");
}

}  // namespace
}  // namespace st::test
