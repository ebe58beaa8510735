#include <gtest/gtest.h>

#include <map>

#include "room_games.h"

namespace st::test {
namespace {

using KillFeed = RoomGames;

std::vector<std::string> middles(const WhoKilledWho& feed) {
    std::vector<std::string> out;
    for (const WhoKillWho& n : feed.whoKillWho) out.push_back(n.killer + " " + n.middleText + " " + n.killed);
    return out;
}

TEST_F(KillFeed, EveryClientSeesWhoConnectedAndWhoJoined) {
    Game& a = enter("A");
    Game& b = enter("B");
    step(10);
    ASSERT_TRUE(b.gui->click("JOIN"));
    step(10);
    const std::vector<std::string> expected{"A connected ", "B connected ", "B joined battle "};
    // A was there first and saw everything; B came after its own "connected".
    EXPECT_EQ(middles(*a.feed()), expected);
    EXPECT_EQ(middles(*b.feed()), (std::vector<std::string>{"B connected ", "B joined battle "}));
    const GuiControl* verb = b.gui->find("joined battle", ControlKind::Label);
    ASSERT_TRUE(verb);
    EXPECT_GT(verb->rect.x, 800 - 800 / 3.5f);
    EXPECT_EQ(verb->tint, (Color{1, 1, 1, 0.65f}));
}

TEST_F(KillFeed, ColoursFollowTheModeAndTheKillersTeam) {
    struct Case {
        const char* mode;
        const char* message;  // what the other player's client is told
        const char* team;     // the sender's team
        Color killer, killed;
    };
    const Case cases[] = {
        {room::kTwoTeams, "AddKillNotification", "TEAM B", Color::yellow(), Color::cyan()},
        {room::kTwoTeams, "AddKillNotification", "TEAM A", Color::cyan(), Color::yellow()},
        {room::kTwoTeams, "PlayerJoinedTeam", "TEAM A", Color::white(), Color::white()},
        {room::kTwoTeams, "PlayerFellDown", "TEAM A", Color::white(), Color::white()},
        {room::kFreeForAll, "AddKillNotification", "TEAM A", Color::cyan(), Color::cyan()},
        {room::kFreeForAll, "PlayerFellDown", "TEAM A", Color::cyan(), Color::cyan()},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string roomName = numbered("FEED", n++);
        Game& a = enter("A", c.mode, 300, roomName);
        Game& b = enter("B", c.mode, 300, roomName);
        step(10);
        b.room->setLocalPlayerProperties({{room::kTeamName, c.team}});
        step(2);
        b.engine->findWithTag(room::kNetworkTag)->sendMessage(c.message, {std::string("A")});
        step(5);
        const WhoKillWho& last = a.feed()->whoKillWho.back();
        EXPECT_EQ(last.killerColor, c.killer) << roomName << " " << c.message;
        EXPECT_EQ(last.killedColor, c.killed) << roomName << " " << c.message;
        EXPECT_NEAR(last.timer, 30, 0.1f) << roomName;
    }
}

TEST_F(KillFeed, KillsAndFallsReadAsTheyHappened) {
    Game& a = enter("A");
    Game& b = enter("B");
    step(10);
    b.engine->findWithTag(room::kNetworkTag)->sendMessage("AddKillNotification", {std::string("A")});
    b.engine->findWithTag(room::kNetworkTag)->sendMessage("PlayerFellDown", {std::string("B")});
    step(5);
    auto lines = middles(*a.feed());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "B killed A");
    EXPECT_EQ(lines.back(), "B fell down ");
    EXPECT_TRUE(a.gui->find("killed", ControlKind::Label));
}

TEST_F(KillFeed, AtMostFiveNoticesEachForThirtySeconds) {
    Game& a = enter("A");
    step(10);
    a.feed()->whoKillWho.clear();
    GameObject& network = *a.engine->findWithTag(room::kNetworkTag);
    for (int i = 0; i < 4; ++i) network.sendMessage("PlayerFellDown", {std::to_string(i)});
    runSeconds(10);
    // Two in the same frame; the sixth and seventh push out the oldest two.
    network.sendMessage("PlayerFellDown", {std::string("4")});
    network.sendMessage("PlayerFellDown", {std::string("5")});
    network.sendMessage("PlayerFellDown", {std::string("6")});
    step(1);
    ASSERT_EQ(a.feed()->whoKillWho.size(), 5u);
    EXPECT_EQ(a.feed()->whoKillWho.front().killer, "2");
    EXPECT_EQ(a.gui->findAll("fell down", ControlKind::Label).size(), 5u);
    runSeconds(20.05);
    EXPECT_EQ(a.feed()->whoKillWho.size(), 3u);  // the older ones are gone after their 30 s
    runSeconds(10);
    EXPECT_TRUE(a.feed()->whoKillWho.empty());  // the three of one frame went together
}

TEST_F(KillFeed, OnlyTheMasterTellsTheRoomThatAPlayerLeft) {
    // One whose link is cut stays in the room until its time to live is over.
    // When the master leaves, the player who takes over tells the others,
    // also in a room that keeps no place for a player who drops (the lobby
    // screen's), where the master is gone at once.
    struct Case {
        const char* leaver;
        bool leaveButton;
        int playerTtlMs;
    };
    int n = 0;
    for (Case c : {Case{"C", false, 5000}, Case{"A", true, 5000}, Case{"A", true, 0}}) {
        const std::string roomName = numbered("LEFT", n++);
        std::map<std::string, Game*> games;
        for (const char* name : {"A", "B", "C"})
            games[name] = &enter(name, room::kFreeForAll, 300, roomName, c.playerTtlMs);
        step(10);
        Game& leaver = *games[c.leaver];
        if (c.leaveButton) {
            ASSERT_TRUE(leaver.gui->click("LEAVE ROOM"));
        } else {
            cut(leaver);
        }
        runSeconds(7);
        for (auto& [name, g] : games) {
            if (name == c.leaver) continue;
            auto lines = middles(*g->feed());
            EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(c.leaver) + " left "), 1)
                << roomName << ": " << name;
        }
    }
}

TEST_F(KillFeed, LeavingTheRoomClearsAndStopsTheFeed) {
    Game& a = enter("A");
    step(10);
    WhoKilledWho* feed = a.feed();
    ASSERT_FALSE(feed->whoKillWho.empty());
    a.room->session().leaveRoom();
    ASSERT_TRUE(stepUntil([&] { return !a.room->inRoom(); }, 2));
    ASSERT_EQ(a.scene(), kArena) << "the fade to the menu is still running";
    EXPECT_TRUE(feed->whoKillWho.empty());
    EXPECT_FALSE(feed->shown());
    step(1);
    EXPECT_FALSE(a.gui->find("connected", ControlKind::Label));
    // Leaving the room leaves the level too.
    EXPECT_TRUE(stepUntil([&] { return a.scene() == "menu"; }, 3.5));
}

}  // namespace
}  // namespace st::test
