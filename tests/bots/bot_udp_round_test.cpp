// Four bot players, each a whole game client, play a round of the first town
// against the real room service over UDP on the wall clock: they find the
// room, choose the battle, hunt one another until one kills another, and at
// the round's end every client shows the same list. Once in one process, once
// as two spidertown-bot processes of two bots each.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bots/bot_client.h"
#include "bots/room_list.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "platform/net/room_client.h"
#include "room_service_process.h"

namespace st::test {
namespace {

constexpr int kRoundSeconds = 45;

TEST(BotsOverUdp, FourBotsPlayARoundWithAKillAndEveryClientEndsWithTheSameList) {
    RoomServiceProcess service(ROOMD_BINARY);
    ASSERT_GT(service.port(), 0) << "spidertown-roomd did not start";
    std::vector<std::unique_ptr<BotClient>> bots;
    for (int i = 0; i < 4; ++i) {
        BotClientSettings s;
        s.playerName = botName(i);
        s.service.serverAddress = "127.0.0.1";
        s.service.port = service.port();
        s.bot.seed = 21 + i;
        s.bot.route.room = "UDP BOTS";
        s.bot.route.roundSeconds = kRoundSeconds;
        s.bot.hunt = true;
        s.bot.comeBack = false;
        bots.push_back(std::make_unique<BotClient>(std::move(s)));
    }
    // Gives each client one frame per pass and then asks the condition, so the four advance
    // together and none runs ahead. The steady clock keeps the limit right even if the system time
    // is changed during the run.
    auto runUntil = [&](const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& b : bots) b->frame();
            if (done()) return true;
            // The pause keeps this loop from taking a whole core, which the service process needs
            // as well; it allows at most about 250 passes a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        // With a limit of 0 seconds the loop body does not run, and this is then the one time the
        // condition is asked.
        return done();
    };
    auto everyone = [&](const std::function<bool(BotClient&)>& holds) {
        for (auto& b : bots)
            if (!holds(*b)) return false;
        return true;
    };
    // Four players seen by each of the four clients means one shared room: had they split into two
    // rooms, some client would count fewer.
    ASSERT_TRUE(runUntil([&] { return everyone([](BotClient& b) { return b.room().players().size() == 4; }); }, 30))
        << "all four found the room";
    // The limit is 45 + 15 = 60 seconds, counted from the moment the four are together.
    ASSERT_TRUE(runUntil(
        [&] {
            return everyone([](BotClient& b) {
                // A client whose scene has no room manager yet gives null, which counts as a round
                // not ended.
                RoomMultiplayerMenu* m = findRoomManager(b.engine());
                return m && m->roundEnded;
            });
        },
        kRoundSeconds + 15))
        << "the round ends on every client";
    // What was under way at the end reaches everyone before they leave.
    runUntil([] { return false; }, 1.5);

    const std::vector<ListedPlayer> expected = roomList(bots.front()->engine());
    ASSERT_EQ(expected.size(), 4u);
    int deaths = 0, kills = 0, falls = 0;
    // Deaths come from the shared list, while kills and falls come from the bots' own tallies, so
    // the sum at the end compares two separate accounts.
    for (const ListedPlayer& p : expected) deaths += p.deaths;
    for (auto& b : bots) {
        EXPECT_EQ(roomList(b->engine()), expected) << b->name();
        kills += b->bot().tally().kills;
        falls += b->bot().tally().falls;
    }
    EXPECT_GE(kills, 1) << "a spider killed another";
    // With two kills and one fall among the bots the list must show three deaths. A kill counted
    // twice, or a death that did not reach the list, breaks the sum.
    EXPECT_EQ(kills + falls, deaths) << "every death was a kill the killer's bot saw, or a fall the fallen one's";
}

TEST(BotsOverUdp, BotsOfTwoProcessesPlayARoundTogetherAndEveryBotEndsWithTheSameList) {
    RoomServiceProcess service(ROOMD_BINARY);
    ASSERT_GT(service.port(), 0) << "spidertown-roomd did not start";
    const std::string server = "127.0.0.1:" + std::to_string(service.port());
    // Other seeds, so other names: one room of four.
    auto twoBots = [&](const std::string& seed) {
        // A launch policy of async starts the program on its own thread at once; a deferred one
        // would play the first process to its end before the second began. The capture is by value
        // because the seed is a reference to a temporary that is gone once the call returns.
        return std::async(std::launch::async, [=] {
            // The program gets 45 + 90 = 135 seconds as its outer limit, which leaves time to
            // start, meet and finish the one round.
            return runProgram(BOT_BINARY, {"--play", "2", "--server", server, "--room", "TWO PROCESSES", "--round-seconds",
                                           std::to_string(kRoundSeconds), "--rounds", "1", "--hunt", "--seed", seed,
                                           "--seconds", std::to_string(kRoundSeconds + 90)});
        });
    };
    auto first = twoBots("31");
    auto second = twoBots("41");
    std::vector<nlohmann::json> lines;
    for (auto* run : {&first, &second}) {
        // Waits until that program has exited. The other keeps running meanwhile, so the order of
        // collecting does not matter.
        const ProgramRun r = run->get();
        // Checked before the output is parsed, as a failed run need not have printed any JSON.
        // Leaving the test at this point still waits for the other run, because the destructor of
        // a future from std::async blocks until its task is done.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        lines.push_back(nlohmann::json::parse(r.out));
    }

    const nlohmann::json expected = lines.front()["bots"][0]["list"];
    ASSERT_EQ(expected.size(), 4u) << expected;
    // A set drops repeats, so four names from four rows means that no two bots share one.
    std::set<std::string> names;
    int deaths = 0, kills = 0, falls = 0;
    for (const auto& row : expected) {
        names.insert(row["name"].get<std::string>());
        deaths += row["deaths"].get<int>();
    }
    EXPECT_EQ(names.size(), 4u) << "a name for each bot";
    // One line per process: its kills and falls are totals over its two bots, and the deaths they
    // are compared with cover the whole room.
    for (const nlohmann::json& line : lines) {
        ASSERT_EQ(line["bots"].size(), 2u);
        kills += line["kills"].get<int>();
        falls += line["falls"].get<int>();
        for (const auto& bot : line["bots"]) {
            const std::string name = bot["name"];
            EXPECT_TRUE(names.count(name)) << name << " is on the list";
            EXPECT_EQ(bot["rounds"], 1) << name;
            EXPECT_TRUE(bot["round_over"].get<bool>()) << name << " saw the round end";
            EXPECT_EQ(bot["list"], expected) << name;
        }
    }
    EXPECT_GE(kills, 1) << "a spider killed another";
    EXPECT_EQ(kills + falls, deaths) << "every death was a kill the killer's bot saw, or a fall the fallen one's:\n"
                             << lines.front().dump() << "\n"
                             << lines.back().dump();
}

}  // namespace
}  // namespace st::test
