// Bot players in real game clients over the in-memory network: what they
// see of a room's town, how they find a room, play their rounds and leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bots/bot_player.h"
#include "bots/bot_sight.h"
#include "game_cluster.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/WorkerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/imgui/gui_driver.h"
#include "world/Destrukce_domu.h"
#include "world/explozeAuta.h"

namespace st::test {
namespace {

constexpr int kHouses = 73, kCars = 10, kKillVolumes = 5;  // the first town's file

// Each test brings games into the cluster through enter(), which goes as far as the pause menu, or
// adds them bare and lets a bot find its own way. Time passes only when the cluster is stepped, so
// a change made in one game needs steps before another can see it.
class BotsInARoom : public ::testing::Test {
protected:
    BotsInARoom() {
        GameSetup setup;
        setup.gameScenes = true;
        cluster.setGameSetup(setup);
    }

    // A game in the room whose town the room's master has loaded.
    ClusterGame& enter(const std::string& name, const std::string& roomName = "TOWN",
                       const std::string& mode = room::kFreeForAll) {
        RoomOptions options = lobbyRoomOptions("Hra");
        options.properties[room::kGameMode] = NetValue(mode);
        ClusterGame& g = cluster.addGame(name);
        g.room().setAutomaticallySyncScene(true);
        cluster.enterRoom(g, roomName, options);
        // Only the master loads the town. The others follow through the scene sync switched on
        // above, which is why that comes before entering the room.
        if (g.room().isMasterClient()) g.room().loadLevel("Hra");
        // An ASSERT cannot be used here, since it returns without a value and this helper returns
        // a reference.
        EXPECT_TRUE(cluster.stepUntil([&] { return findRoomManager(g.engine()) != nullptr; })) << name;
        cluster.step(2);  // the pause menu is drawn
        return g;
    }

    // The engine takes ownership of the bot, so the reference is good only while that engine keeps
    // its systems.
    BotPlayer& botFor(ClusterGame& g, BotSettings settings = {}) {
        return g.engine().addSystem(std::make_unique<BotPlayer>(g.engine(), settings));
    }

    static int count(const BotSight& s, SeenThing::Kind kind) {
        return static_cast<int>(std::count_if(s.things.begin(), s.things.end(), [kind](const SeenThing& t) { return t.kind == kind; }));
    }

    GameCluster cluster;
};

TEST_F(BotsInARoom, ThePauseMenuOffersTheJoinOrTheTeamButtonsToChooseFrom) {
    struct Case {
        const char* mode;
        std::vector<std::string> sides;
    };
    for (const Case& c : {Case{room::kFreeForAll, {"JOIN"}}, Case{room::kTwoTeams, {"TEAM A", "TEAM B"}}}) {
        // The mode doubles as the room's name, so the second Anna makes a room of her own instead
        // of joining the first with its other mode.
        ClusterGame& g = enter("Anna", c.mode, c.mode);
        const BotSight s = lookAround(g.engine());
        EXPECT_EQ(s.stage, BotSight::Stage::ChoosingSide) << c.mode;
        EXPECT_EQ(s.sides, c.sides) << c.mode;
        EXPECT_EQ(s.playerName, "Anna");
        EXPECT_TRUE(s.things.empty()) << "no spider of its own yet to look from";
    }
}

TEST_F(BotsInARoom, InPlayItSeesItsOwnSpiderTheOtherPlayersSpidersTheTownAndTheKillVolumes) {
    ClusterGame& a = enter("Anna");
    ClusterGame& b = enter("Bert");
    for (ClusterGame* g : {&a, &b}) ASSERT_TRUE(GuiDriver(g->engine()).click("JOIN")) << g->name();
    // Both spiders need time to appear in the other game and to settle there before positions are
    // compared.
    cluster.runSeconds(1);

    // The same checks run from both ends, so the room's master and the player who joined must see
    // alike.
    for (auto [me, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
        const BotSight s = lookAround(me->engine());
        ASSERT_EQ(s.stage, BotSight::Stage::Playing) << me->name();
        GameObject* spider = findRoomManager(me->engine())->kocka.get();
        ASSERT_NE(spider, nullptr);
        // Its own spider is compared exactly, as both values come from the same game. The other
        // player's is a copy kept up over the network, so it gets a tolerance of 0.5 further down.
        EXPECT_EQ(s.position, spider->transform().position());
        // 120 / 300 = 0.4, so the sight gives food as a share of the full bar.
        EXPECT_NEAR(s.food, 0.4f, 0.01f) << "the bar starts at 120 of 300";
        EXPECT_EQ(count(s, SeenThing::Kind::Building), kHouses);
        EXPECT_EQ(count(s, SeenThing::Kind::Car), kCars);
        EXPECT_EQ(static_cast<int>(s.killZones.size()), kKillVolumes);
        ASSERT_EQ(count(s, SeenThing::Kind::Player), 1) << me->name();
        const auto seen = std::find_if(s.things.begin(), s.things.end(), [](const SeenThing& t) { return t.kind == SeenThing::Kind::Player; });
        EXPECT_EQ(seen->name, other->name());
        GameObject* theirs = findRoomManager(other->engine())->kocka.get();
        EXPECT_LT(distance(seen->position, theirs->transform().position()), 0.5f) << "where its owner has it";
    }
}

TEST_F(BotsInARoom, AFallingHouseIsNoLongerATarget) {
    ClusterGame& a = enter("Anna");
    ASSERT_TRUE(GuiDriver(a.engine()).click("JOIN"));
    cluster.step(2);
    Destrukce_domu* house = a.engine().find("House0")->getComponent<Destrukce_domu>();
    house->HitDestroy();
    // One step lets the hit take effect before looking again. The count then has to be 73 - 1 =
    // 72, and the name check shows that the right house went.
    cluster.step();
    const BotSight s = lookAround(a.engine());
    EXPECT_EQ(count(s, SeenThing::Kind::Building), kHouses - 1);
    EXPECT_TRUE(std::none_of(s.things.begin(), s.things.end(), [](const SeenThing& t) { return t.name == "House0"; }));
}

TEST_F(BotsInARoom, ABotFindsItsRoomChoosesTheBattleAndLeavesThroughThePauseMenuForGood) {
    // The first bot makes the named room with its own round, the second joins it.
    std::vector<BotPlayer*> bots;
    for (const char* name : {"BOT Ada", "BOT Bo"}) {
        ClusterGame& g = cluster.addGame(name);
        BotSettings s;
        // The size is read before the bot is added, giving seeds 1 and 2, so the two do not choose
        // in step.
        s.seed = bots.size() + 1;
        s.route.room = "BOTS";
        s.route.roundSeconds = 120;
        bots.push_back(&botFor(g, s));
    }
    // The index follows the order in which games were added: 0 is Ada, who makes the room, and 1
    // is Bo.
    auto playing = [&](int i) { return lookAround(cluster.games()[i]->engine()).stage == BotSight::Stage::Playing; };
    ASSERT_TRUE(cluster.stepUntil([&] { return playing(0) && playing(1); }, 20)) << "both chose the battle";
    // The room is read from the second game, so the round length and the map must have reached it
    // over the network.
    const CurrentRoom* room = cluster.games()[1]->room().currentRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->name, "BOTS");
    EXPECT_EQ(propertyInt(room->properties, room::kRoundDuration), 120);
    EXPECT_EQ(propertyString(room->properties, room::kMapName), "Hra");
    EXPECT_EQ(room->maxPlayers, lobbyRoomOptions("Hra").maxPlayers);

    // leave() only starts the way out through the menu, and gone() reports when it is done, so
    // steps are needed in between.
    bots[1]->leave();
    ASSERT_TRUE(cluster.stepUntil([&] { return bots[1]->gone(); }, 10));
    // The service keeps a place for a dropped player this long.
    cluster.runSeconds(lobbyRoomOptions("Hra").playerTtlMs / 1000.0 + 1);
    EXPECT_FALSE(cluster.games()[1]->room().connected()) << "it stays out";
    // Checked only after the wait above, because a place still being held could count as a second
    // player.
    EXPECT_EQ(cluster.games()[0]->room().players().size(), 1u);
    EXPECT_TRUE(playing(0)) << "the other plays on";
    EXPECT_EQ(bots[0]->tally().rounds, 1);
}

TEST_F(BotsInARoom, WithoutANamedRoomBotsMeetInOneAndAfterTheRoundFindTheNext) {
    std::vector<BotPlayer*> bots;
    for (const char* name : {"BOT Ada", "BOT Bo"}) {
        BotSettings s;
        s.seed = bots.size() + 5;
        s.route.roundSeconds = 10;
        bots.push_back(&botFor(cluster.addGame(name), s));
        // The first bot gets half a second's start before the second one looks for a room.
        cluster.runSeconds(0.5);
    }
    auto roomOf = [&](int i) {
        const CurrentRoom* r = cluster.games()[i]->room().currentRoom();
        return r ? r->name : std::string();
    };
    // Outside a room roomOf gives an empty name, so two bots still in the menu would compare as
    // equal without the first condition.
    ASSERT_TRUE(cluster.stepUntil([&] { return !roomOf(0).empty() && roomOf(0) == roomOf(1); }, 20)) << "one room for both";
    // Ten seconds of round, five of its winner, the way back to the menu and on to the next room.
    ASSERT_TRUE(cluster.stepUntil([&] { return bots[0]->tally().rounds == 2 && bots[1]->tally().rounds == 2; }, 40));
    // Having counted a second round each is not enough: they must also have met again in the same
    // room.
    EXPECT_EQ(roomOf(0), roomOf(1));
}

}  // namespace
}  // namespace st::test
