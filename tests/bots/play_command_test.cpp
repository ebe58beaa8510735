// spidertown-bot --play: its command line, a short run of bot players
// against the real room service and the JSON line it prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "room_service_process.h"

namespace st::test {
namespace {

// The tests run the spidertown-bot program as a child process and judge it by its exit code and
// its two output streams: 0 with a JSON result on stdout, 2 for a command line it refuses, 3 when
// no service answers. The service is a process started by the test, one inside the bot program
// itself, or one that has already been stopped. Where JSON is read, the exit code is asserted
// first, so a failed run shows its error text and not a parse error.
TEST(PlayCommand, ABadCommandLineExitsTwoWithOneLineNamingTheProgram) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    // A failed EXPECT does not stop the loop, so the remaining cases still run; the case's label
    // goes into each message to tell them apart.
    for (const Case& c : {
             Case{"no bots", {"--play", "0"}},
             Case{"more bots than a process holds", {"--play", "100000"}},
             Case{"a load option with the bots", {"--play", "2", "--rooms", "3"}},
             Case{"a room without bots", {"--room", "TOWN"}},
             Case{"a round too short", {"--play", "2", "--round-seconds", "5"}},
             Case{"a server without a port", {"--play", "2", "--server", "localhost"}},
             Case{"a port of its own and a server", {"--play", "2", "--port", "0", "--server", "127.0.0.1:7430"}},
             Case{"a port without bots", {"--port", "0"}},
             Case{"fewer than no rounds", {"--play", "2", "--rounds", "-1"}},
         }) {
        const ProgramRun run = runProgram(BOT_BINARY, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.what;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with" and anything else gives npos.
        EXPECT_EQ(run.err.rfind("spidertown-bot: ", 0), 0u) << c.what << ": " << run.err;
        // Exactly one newline: the message is a single finished line, with no usage text after it.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
        // Stdout is kept for the result line, so a refusal must leave it empty for whoever parses
        // it.
        EXPECT_TRUE(run.out.empty()) << c.what;
    }
}

TEST(PlayCommand, BotsPlayInTheirRoomAndTheLineTellsWhatTheyDidAndWhatTheirFramesCost) {
    RoomServiceProcess service(ROOMD_BINARY);
    ASSERT_GT(service.port(), 0) << "spidertown-roomd did not start";
    // No number of rounds is given, so it is the 8 seconds that bound this run.
    const ProgramRun run = runProgram(BOT_BINARY, {"--play", "2", "--server", "127.0.0.1:" + std::to_string(service.port()),
                                                   "--room", "CLI", "--seconds", "8", "--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto line = nlohmann::json::parse(run.out);
    EXPECT_EQ(line["mode"], "play");
    EXPECT_EQ(line["players"], 2);
    EXPECT_EQ(line["in_rooms"], 2);
    EXPECT_GT(line["frames"].get<int>(), 0);
    EXPECT_GT(line["frame_us_mean"].get<double>(), 0);
    // The 99th percentile can lie below the mean when a few very slow frames pull the mean up,
    // hence the factor of a half. With 199 frames of 100 us and one of 10,000 us the mean is 149.5
    // and the percentile 100, which still passes against 74.75.
    EXPECT_GE(line["frame_us_p99"].get<double>(), line["frame_us_mean"].get<double>() * 0.5);
    EXPECT_GT(line["cpu_pct_per_player"].get<double>(), 0);
    ASSERT_EQ(line["bots"].size(), 2u);
    int score = 0;
    for (const auto& bot : line["bots"]) {
        EXPECT_EQ(bot["room"], "CLI");
        EXPECT_EQ(bot["rounds"], 1);
        EXPECT_EQ(bot["name"].get<std::string>().rfind("BOT ", 0), 0u);
        // The keys have to be present, but zeros are fine: two bots may well not fight at all in 8
        // seconds.
        for (const char* key : {"kills", "falls", "deaths", "buildings_destroyed", "score"}) EXPECT_TRUE(bot.contains(key)) << key;
        score += bot["score"].get<int>();
    }
    EXPECT_EQ(line["score"], score) << "the line's totals add the bots up";
}

TEST(PlayCommand, WithoutAServerTheBotsPlayOnAServiceInsideTheProcessAndEndAfterTheirRounds) {
    // Port 0: the service takes a free port and says which. One short round,
    // then the run ends long before its seconds.
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = runProgram(BOT_BINARY, {"--play", "2", "--port", "0", "--room", "INSIDE", "--round-seconds",
                                                   "10", "--rounds", "1", "--seconds", "120", "--seed", "5"});
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The service picks its own port, so the text is matched up to the colon and the number is
    // left open.
    EXPECT_NE(run.err.find("room service in this process on 127.0.0.1:"), std::string::npos) << run.err;
    // The limit lies between the 10 second round and the 120 seconds allowed: a run that ignored
    // the number of rounds would take 120 and fail, while a normal one has 90 seconds to spare for
    // starting and joining.
    EXPECT_LT(took, 100) << "the run ended with the round";
    const auto line = nlohmann::json::parse(run.out);
    EXPECT_EQ(line["in_rooms"], 2);
    ASSERT_EQ(line["bots"].size(), 2u);
    std::vector<std::string> names;
    for (const auto& bot : line["bots"]) {
        EXPECT_EQ(bot["room"], "INSIDE");
        EXPECT_EQ(bot["rounds"], 1);
        EXPECT_TRUE(bot["round_over"].get<bool>());
        EXPECT_EQ(bot["list"].size(), 2u);
        names.push_back(bot["name"]);
    }
    // JSON arrays compare element by element in order, so the rows must also stand in the same
    // order for both bots.
    EXPECT_EQ(line["bots"][0]["list"], line["bots"][1]["list"]) << "both saw the same list at the end";
    EXPECT_NE(names[0], names[1]);
}

TEST(PlayCommand, NoServiceToReachExitsThree) {
    std::uint16_t port = 0;
    {
        // A service that really ran supplies a port that was free a moment ago, which a number
        // written into the test could not promise.
        RoomServiceProcess gone(ROOMD_BINARY);
        // Read inside the block, because the service object is destroyed at its end; the number
        // outlives it in the outer variable.
        port = gone.port();
    }  // stopped: nobody serves its port now
    // Had the service failed to start, the port would not be a usable one, and the run below would
    // be testing a bad address in place of an unanswered one.
    ASSERT_GT(port, 0);
    const ProgramRun run =
        runProgram(BOT_BINARY, {"--play", "1", "--server", "127.0.0.1:" + std::to_string(port), "--seconds", "2"});
    EXPECT_EQ(run.exitCode, 3) << run.err;
    EXPECT_NE(run.err.find("cannot reach the room service"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace st::test
