// Four bots with fixed seeds play a short free-for-all round of the first
// town over the in-memory network, through the round's end and back to the
// menu. What they do depends only on their seeds, the games' seeds and the
// game's logic, so every client keeps the same match log, a second match
// repeats it, and its hash, kept below, moves only when play changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bots/bot_player.h"
#include "bots/match_recorder.h"
#include "game_cluster.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/WorkerMenu.h"
#include "multiplayer/room/room_properties.h"

namespace st::test {
namespace {

// The match as it plays today. A change to the game's logic (or to the bots)
// that alters play changes it: see the failure message.
constexpr const char* kMatchHash = "a97dcb3ab1df788e";

constexpr int kRoundSeconds = 30;
constexpr const char* kPlayers[] = {"Anna", "Bert", "Cleo", "Dan"};
// What can still happen after the round's end reaches everybody before the
// clients leave: a lunge under way, a combo closing, a house falling.
constexpr double kAfterTheEndSeconds = 4;

struct Match {
    std::vector<MatchLog> logs;  // by client
    std::vector<BotTally> tallies;
    bool everyoneBackInTheMenu = false;
};

Match playMatch() {
    ClusterOptions options;
    options.room = lobbyRoomOptions("Hra");
    options.room.properties[room::kRoundDuration] = NetValue(kRoundSeconds);
    GameCluster cluster(options);
    std::vector<BotPlayer*> bots;
    std::vector<MatchRecorder*> recorders;
    for (int i = 0; i < 4; ++i) {
        GameSetup setup;
        setup.gameScenes = true;
        setup.seed = 101 + i;
        ClusterGame& g = cluster.joinOrCreate(kPlayers[i], "MATCH", setup);
        recorders.push_back(&g.engine().addSystem(std::make_unique<MatchRecorder>(g.engine())));
        BotSettings bot;
        bot.seed = 7 + i;
        bot.findRooms = false;
        bots.push_back(&g.engine().addSystem(std::make_unique<BotPlayer>(g.engine(), bot)));
    }
    // The room's master loads the town for everybody, as the lobby does.
    cluster.games().front()->room().loadLevel("Hra");
    auto roundOver = [&] {
        for (ClusterGame* g : cluster.games())
            if (RoomMultiplayerMenu* m = findRoomManager(g->engine()); m && m->roundEnded) return true;
        return false;
    };
    EXPECT_TRUE(cluster.stepUntil(roundOver, kRoundSeconds + 10)) << "the round ends";
    for (BotPlayer* b : bots) b->rest(true);
    cluster.runSeconds(kAfterTheEndSeconds);

    Match m;
    for (MatchRecorder* r : recorders) {
        r->stop();
        m.logs.push_back(r->log());
    }
    for (BotPlayer* b : bots) m.tallies.push_back(b->tally());
    m.everyoneBackInTheMenu = cluster.stepUntil(
        [&] {
            for (ClusterGame* g : cluster.games())
                if (g->engine().activeScene().name() != "menu") return false;
            return true;
        },
        10);
    return m;
}

TEST(DeterministicMatch, EveryClientAndEveryRunLogTheSameMatchWhoseHashIsKept) {
    const Match first = playMatch();
    ASSERT_EQ(first.logs.size(), 4u);
    const MatchLog& log = first.logs.front();
    for (std::size_t i = 1; i < first.logs.size(); ++i)
        EXPECT_EQ(first.logs[i].text(), log.text()) << kPlayers[i] << " saw another match than " << kPlayers[0];
    EXPECT_TRUE(first.everyoneBackInTheMenu) << "after the round every client returns to the menu";

    // A match worth keeping: spiders died, houses fell, and the bots' own
    // tallies agree with what everybody saw.
    int kills = 0, deaths = 0, wrecked = 0;
    for (const BotTally& t : first.tallies) {
        kills += t.kills;
        deaths += t.deaths;
        wrecked += t.wrecked;
    }
    EXPECT_GE(kills, 1);
    EXPECT_EQ(kills, log.count(" killed "));
    EXPECT_EQ(deaths, kills) << "nobody fell, so every death was a kill";
    EXPECT_GE(wrecked, 1);
    EXPECT_GE(static_cast<int>(log.wrecked.size()), 1);

    const Match second = playMatch();
    ASSERT_FALSE(second.logs.empty());
    ASSERT_EQ(second.logs.front().text(), log.text()) << "the same seeds played another match: play is not deterministic";

    EXPECT_EQ(log.hash(), kMatchHash)
        << "The bots' match played differently from the one kept here. If a change to the game's logic (or to the "
           "bots) is meant to alter play, set kMatchHash in tests/bots/deterministic_match_test.cpp to \""
        << log.hash() << "\". The match now:\n"
        << log.text();
}

}  // namespace
}  // namespace st::test
