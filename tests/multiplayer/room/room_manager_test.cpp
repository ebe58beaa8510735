#include <gtest/gtest.h>

#include "room_games.h"

namespace st::test {
namespace {

using RoomStart = RoomGames;

TEST_F(RoomStart, TheMasterPublishesTheRoundAndEveryPlayerStartsAsASpectator) {
    Game& a = enter("A");
    Game& b = enter("B");
    step(30);
    const CurrentRoom* room = b.room->currentRoom();
    ASSERT_TRUE(room);
    auto ref = propertyFloat(room->properties, room::kRefTime);
    ASSERT_TRUE(ref);
    EXPECT_EQ(a.manager()->referenceTime, *ref);
    EXPECT_EQ(b.manager()->referenceTime, *ref);
    EXPECT_EQ(propertyInt(room->properties, room::kTeam1Score), 0);
    EXPECT_EQ(propertyInt(room->properties, room::kTeam2Score), 0);
    for (Game* g : {&a, &b}) {
        for (const RoomPlayer& p : g->room->players()) {
            EXPECT_EQ(propertyString(p.properties(), room::kTeamName), std::string(room::kSpectators)) << p.name();
            EXPECT_EQ(propertyInt(p.properties(), room::kKills), 0);
            EXPECT_EQ(propertyInt(p.properties(), room::kDeaths), 0);
        }
        EXPECT_TRUE(g->manager()->isPaused);
        EXPECT_EQ(g->manager()->team_1.teamName, "TEAM A");
        EXPECT_EQ(g->manager()->team_2.teamName, "TEAM B");
    }
    EXPECT_NEAR(a.manager()->currentRoundTime, b.manager()->currentRoundTime, 0.05f);
    EXPECT_LT(a.manager()->currentRoundTime, 300);
    EXPECT_GT(a.manager()->currentRoundTime, 298);
}

TEST_F(RoomStart, JoiningTheBattleSpawnsTheChosenSpiderOnASpawnPoint) {
    Game& a = enter("A");
    writePref(a.engine->prefs(), keys::kSelectedDino, 7);
    step(30);
    ASSERT_TRUE(a.gui->click("JOIN"));
    step(5);
    RoomMultiplayerMenu& m = *a.manager();
    ASSERT_TRUE(m.Player);
    EXPECT_EQ(m.Player->name(), "A");
    EXPECT_EQ(m.Player->getComponent<NetworkView>()->templateName(), "Spider8");
    EXPECT_EQ(m.Player->transform().position(), Vec3{});
    EXPECT_EQ(a.team(), "TEAM A");
    EXPECT_FALSE(m.isPaused);
    ASSERT_TRUE(m.kocka);
    bool onAPoint = false;
    for (const auto& p : m.allSpawnPoints) onAPoint |= distance(p->transform().position(), m.kocka->transform().position()) < 1e-3f;
    EXPECT_TRUE(onAPoint);
    EXPECT_FALSE(m.roomCamera->activeSelf());
}

}  // namespace
}  // namespace st::test
