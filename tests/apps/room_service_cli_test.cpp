// The room service's programs as a host runs them: one line naming the
// program and what is wrong, and the documented exit codes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "loopback_port.h"
#include "room_service_process.h"

namespace {

// Each test starts a program through run(), which splits a command line into words, hands them to
// the process helper and returns the exit code with both output streams cut into lines. The tests
// compare the text as well as the code, and several also fix the number of lines, so one stray
// line of output fails them. Tests that need a live service keep a RoomServiceProcess for their
// whole body and build the command line from the port it reports. Those that need a silent or
// refusing peer bind a loopback socket first and close it once the program has ended.
struct RunResult {
    int exitCode = -1;
    std::vector<std::string> out, err;
};

// A final newline adds no empty line, so "a\n" and "a" both give one line and empty text gives
// none; the out.empty() checks rely on that. A blank line in the middle does count.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// `args`: the words, split at spaces (none of them quoted).
RunResult run(const std::string& binary, const std::string& args) {
    std::vector<std::string> words;
    std::istringstream in(args);
    for (std::string word; in >> word;) words.push_back(word);
    const st::test::ProgramRun program = st::test::runProgram(binary, words);
    return {program.exitCode, linesOf(program.out), linesOf(program.err)};
}

// A socket bound to a free loopback port, and its "127.0.0.1:PORT"; -1 if none.
int boundLoopbackSocket(int type, std::string& address) {
    std::uint16_t port = 0;
    const int sock = st::test::boundLoopbackSocket(type, port);
    // The address is written even when no socket was bound, so callers check the returned
    // descriptor before using it. They also own the descriptor and close it.
    address = "127.0.0.1:" + std::to_string(port);
    return sock;
}

TEST(RoomServiceCommandLine, BadValuesGetOneLineAndExitTwo) {
    struct Case {
        const char* binary;
        const char* program;
        const char* args;
        // Text the error line must contain: the option in some rows, in others the expected form,
        // the bad value or a computed total, as 5000 rooms of 64 players make 320000 clients.
        const char* mentions;
    };
    // The rows with a well-formed Redis address still expect 2, not the 4 of an unreachable Redis,
    // so their result must not depend on one running.
    const Case cases[] = {
        {ROOMD_BINARY, "spidertown-roomd", "--port 99999", "--port"},
        {ROOMD_BINARY, "spidertown-roomd", "--stats-interval 0", "--stats-interval"},
        {ROOMD_BINARY, "spidertown-roomd", "--max-rooms -5", "--max-rooms"},
        {ROOMD_BINARY, "spidertown-roomd", "--timeout-ms 0", "--timeout-ms"},
        {ROOMD_BINARY, "spidertown-roomd", "--socket-buffer -1", "--socket-buffer"},
        {ROOMD_BINARY, "spidertown-roomd", "--no-such-option", "--no-such-option"},
        {ROOMD_BINARY, "spidertown-roomd", "--redis localhost", "HOST:PORT"},
        {ROOMD_BINARY, "spidertown-roomd", "--redis 127.0.0.1:6379 --public-address here", "HOST:PORT"},
        {ROOMD_BINARY, "spidertown-roomd", "--redis 127.0.0.1:6379 --bind 0.0.0.0", "--public-address"},
        {ROOMD_BINARY, "spidertown-roomd", "--lease-ms 10", "--lease-ms"},
        {BOT_BINARY, "spidertown-bot", "--server 127.0.0.1:99999", "127.0.0.1:99999"},
        {BOT_BINARY, "spidertown-bot", "--server localhost", "HOST:PORT"},
        {BOT_BINARY, "spidertown-bot", "--rooms 1000000000", "--rooms"},
        {BOT_BINARY, "spidertown-bot", "--rooms 5000 --players-per-room 64", "320000 clients"},
        {BOT_BINARY, "spidertown-bot", "--rate 0", "--rate"},
    };
    for (const auto& c : cases) {
        RunResult r = run(c.binary, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.program << " " << c.args;
        // An assertion, because the checks below index err[0]; a failure here ends the test and
        // skips the remaining rows.
        ASSERT_EQ(r.err.size(), 1u) << c.program << " " << c.args;
        // rfind with start position 0 can match only at the beginning, so this checks a prefix.
        EXPECT_EQ(r.err[0].rfind(std::string(c.program) + ": ", 0), 0u) << r.err[0];
        EXPECT_NE(r.err[0].find(c.mentions), std::string::npos) << r.err[0];
        EXPECT_TRUE(r.out.empty()) << c.program << " " << c.args;
    }
}

TEST(RoomServiceCommandLine, HelpDocumentsTheExitCodes) {
    for (const char* binary : {ROOMD_BINARY, BOT_BINARY}) {
        RunResult r = run(binary, "--help");
        EXPECT_EQ(r.exitCode, 0) << binary;
        std::string all;
        for (const auto& l : r.out) all += l + "\n";
        EXPECT_NE(all.find("Exit codes: 0 "), std::string::npos) << binary;
        EXPECT_NE(all.find("2 bad command line"), std::string::npos) << binary;
        EXPECT_NE(all.find("3 "), std::string::npos) << binary;
    }
}

TEST(RoomServiceCommandLine, ASecondServiceOnABusyPortSaysSoAndExitsThree) {
    st::test::RoomServiceProcess first(ROOMD_BINARY);
    ASSERT_GT(first.port(), 0);
    // The first service lives until the end of the test, so the port stays busy for both thread
    // counts.
    for (const char* threads : {"4", "1"}) {
        RunResult r = run(ROOMD_BINARY, "--port " + std::to_string(first.port()) + " --io-threads " + threads);
        EXPECT_EQ(r.exitCode, 3) << threads << " I/O threads";
        ASSERT_EQ(r.err.size(), 1u);
        EXPECT_EQ(r.err[0], "spidertown-roomd: cannot start: port " + std::to_string(first.port()) +
                                " is held by another room service");
    }
}

TEST(RoomServiceCommandLine, TheBotSaysWhenTheServiceDoesNotAnswerAndExitsThree) {
    // A port that takes datagrams and never answers.
    std::string server;
    int sock = boundLoopbackSocket(SOCK_DGRAM, server);
    ASSERT_GE(sock, 0);
    RunResult r = run(BOT_BINARY, "--server " + server + " --rooms 1 --connect-timeout 1");
    // Closed only after the bot has ended: without a socket on the port, its datagrams could be
    // refused instead of going unanswered.
    close(sock);
    EXPECT_EQ(r.exitCode, 3);
    ASSERT_FALSE(r.err.empty());
    // Only the last line is compared, so the bot may print others before it. The "1 s" is the
    // --connect-timeout given above.
    EXPECT_EQ(r.err.back(), "spidertown-bot: cannot reach the room service at " + server + ": no answer in 1 s");
    EXPECT_TRUE(r.out.empty()) << "no report of a load that never ran";
}

TEST(RoomServiceCommandLine, AServiceThatCannotReachItsRedisSaysSoAndExitsFour) {
    // A TCP port bound but not listening: connections are refused.
    std::string redis;
    int sock = boundLoopbackSocket(SOCK_STREAM, redis);
    ASSERT_GE(sock, 0);
    RunResult r = run(ROOMD_BINARY, "--port 0 --redis " + redis);
    close(sock);
    EXPECT_EQ(r.exitCode, 4);
    ASSERT_EQ(r.err.size(), 1u);
    // A prefix check, which leaves the wording after the address free.
    EXPECT_EQ(r.err[0].rfind("spidertown-roomd: cannot reach Redis at " + redis, 0), 0u) << r.err[0];
}

TEST(RoomServiceCommandLine, TheBotRunsItsLoadAgainstTheServiceAndReportsIt) {
    st::test::RoomServiceProcess service(ROOMD_BINARY);
    ASSERT_GT(service.port(), 0);
    RunResult r = run(BOT_BINARY, "--server 127.0.0.1:" + std::to_string(service.port()) +
                                      " --rooms 2 --seconds 1 --warmup 0.2 --drain 0.5 --call-interval 0.2 --threads 2");
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.out.size(), 1u);
    auto report = nlohmann::json::parse(r.out[0]);
    // Two rooms and no --players-per-room: 8 clients means four to a room by default.
    EXPECT_EQ(report["clients"], 8);
    EXPECT_EQ(report["ready"], 8);
    EXPECT_EQ(report["sessions_dropped"], 0);
    EXPECT_GT(report["calls_sent"].get<int>(), 0);
    EXPECT_EQ(report["calls_out_of_order"], 0);
    // This value only has to pass one half, while dropped sessions and calls out of order must be
    // exactly zero.
    EXPECT_GT(report["stream_delivery"].get<double>(), 0.5);
}

}  // namespace
