// The headless runner as a user sees it: its output lines and exit codes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An exitCode of -1 means that no normal exit was seen, either because the start failed or because
// the process ended some other way. No expected code in these tests is -1, so such a run fails its
// check. The raw text in `all` serves the failure messages and substring searches, while `lines`
// is for parsing.
struct RunResult {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string all;
};

RunResult runSim(const std::string& args) {
    // Error output is folded into the same pipe so that error texts can be searched for in `all`.
    // It also means that a stray warning on stderr would land among the lines parsed as JSON. The
    // arguments pass through the shell unquoted.
    std::string cmd = std::string(SIM_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) r.all += buf;
    // pclose waits for the child and gives a wait status, not an exit code, so it has to be
    // unpacked with the W macros. The loop above has read to the end of the output by then.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(r.all);
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

TEST(SimRunner, PrintsLogLinesThenTypedPrefs) {
    RunResult r = runSim("--scene demo --seconds 2.5 --set single=i:1 --set xp=f:0.5 --set PlayerName=s:Pavel");
    ASSERT_EQ(r.exitCode, 0) << r.all;
    ASSERT_GE(r.lines.size(), 3u) << r.all;

    std::vector<nlohmann::json> logs;
    // The last line holds the prefs, so the loop stops one short of it. Writing the bound as i + 1
    // keeps the unsigned size from wrapping when there are no lines.
    for (std::size_t i = 0; i + 1 < r.lines.size(); ++i) logs.push_back(nlohmann::json::parse(r.lines[i]));
    // Beats come about a second apart, near 1 s and 2 s. The run ends at 2.5 s, before a third.
    ASSERT_EQ(logs.size(), 2u) << r.all;
    EXPECT_EQ(logs[0]["log"], "demo beat 1");
    EXPECT_NEAR(logs[0]["t"].get<double>(), 1.0, 0.02);
    EXPECT_GT(logs[1]["frame"].get<long>(), logs[0]["frame"].get<long>());

    auto last = nlohmann::json::parse(r.lines.back());
    auto prefs = last.at("prefs");
    EXPECT_EQ(prefs["single"], 1);
    // The json library compares 1 and 1.0 as equal, so the type needs a check of its own to show
    // that `i:` stored an integer.
    EXPECT_TRUE(prefs["single"].is_number_integer());
    EXPECT_DOUBLE_EQ(prefs["xp"].get<double>(), 0.5);
    EXPECT_TRUE(prefs["xp"].is_number_float());
    EXPECT_EQ(prefs["PlayerName"], "Pavel");
    // This key was not set on the command line. The scene counted it, and it has to agree with the
    // two log lines.
    EXPECT_EQ(prefs["demoBeats"], 2);
}

TEST(SimRunner, FpsSetsTheFrameLength) {
    // The beacon starts on frame 1 and beats a second later.
    RunResult a = runSim("--scene demo --seconds 1.5 --seed 5 --fps 30");
    ASSERT_EQ(a.exitCode, 0) << a.all;
    auto first = nlohmann::json::parse(a.lines.at(0));
    // At 30 frames a second, the beat comes 30 frames after frame 1, on frame 31. The time is then
    // 31/30 = 1.0333 s, which is the 1 + 1/30 expected below.
    EXPECT_EQ(first["frame"], 31);
    EXPECT_NEAR(first["t"].get<double>(), 1.0 + 1.0 / 30, 1e-4);
}

TEST(SimRunner, RealtimeKeepsToTheWallClock) {
    // The same seconds of the demo take at least that long on the wall, and no
    // more frames than the rate allows (an idle machine would run 1.5 s in ~0.1 s).
    const auto start = std::chrono::steady_clock::now();
    RunResult r = runSim("--scene demo --seconds 1.5 --fps 30 --realtime");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(r.exitCode, 0) << r.all;
    // The limit is a little under the 1.5 s asked for, to leave slack for timing at the edges of
    // the run.
    EXPECT_GE(wall, 1.4);
    auto first = nlohmann::json::parse(r.lines.at(0));
    EXPECT_EQ(first["log"], "demo beat 1");
    // A slow machine draws fewer and longer frames, so the beat may come before frame 31 but not
    // after it.
    EXPECT_LE(first["frame"].get<long>(), 31);
    EXPECT_GE(first["t"].get<double>(), 1.0);
    EXPECT_LE(first["t"].get<double>(), 1.4);  // one frame late at most, however long it was
}

TEST(SimRunner, PrefsFileKeepsValuesBetweenRuns) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("simprefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = (dir / "prefs.sqlite").string();
    ASSERT_EQ(runSim("--scene demo --seconds 0 --prefs " + file + " --set skore=i:77").exitCode, 0);
    // No --set this time, so the 77 can only have come from the file. Zero seconds are enough, as
    // the prefs line is printed even then.
    RunResult r = runSim("--scene demo --seconds 0 --prefs " + file);
    ASSERT_EQ(r.exitCode, 0) << r.all;
    EXPECT_EQ(nlohmann::json::parse(r.lines.back())["prefs"]["skore"], 77);
    std::filesystem::remove_all(dir);
}

// Starts a day-long run, waits for its first log line, sends `signal` and
// collects everything it printed and how it ended.
RunResult interrupted(int signal) {
    RunResult r;
    int out[2];
    if (pipe(out) != 0) return r;
    // A fork is used instead of popen because the test needs the runner's own process id to
    // signal, with no shell in between.
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(SIM_BINARY, SIM_BINARY, "--scene", "demo", "--seconds", "86400", "--dump-labels", nullptr);
        // Reached only if execl fails. _exit skips the parent's exit handlers and does not flush
        // the stdio buffers copied by the fork.
        _exit(127);
    }
    // While the parent holds a write end open, the pipe never reports its end, and the read loop
    // below would hang after the child is gone.
    close(out[1]);
    FILE* in = fdopen(out[0], "r");
    char buf[4096];
    bool signalled = false;
    while (fgets(buf, sizeof buf, in)) {
        r.all += buf;
        r.lines.emplace_back(buf, strcspn(buf, "\n"));
        // One signal is enough. Reading then goes on to the end of the pipe, which is how the
        // lines printed after the signal are caught.
        if (!signalled) {
            kill(pid, signal);  // the run flushes each frame's lines, so this is mid-run
            signalled = true;
        }
    }
    fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    // A process killed outright by the signal gives -1 here, so the codes the test expects show
    // that the runner handled the signal and exited by itself.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(SimRunner, AStopSignalEndsTheRunAfterItsFrameWithTheLastLinesPrinted) {
    struct Case {
        const char* what;
        int signal;
        int exitCode;
    };
    // The codes follow the shell's convention of 128 plus the signal number: 128 + 2 = 130 and 128
    // + 15 = 143.
    for (const Case& c : {Case{"SIGINT", SIGINT, 130}, Case{"SIGTERM", SIGTERM, 143}}) {
        RunResult r = interrupted(c.signal);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << "\n" << r.all;
        ASSERT_GE(r.lines.size(), 3u) << c.what << "\n" << r.all;
        auto prefs = nlohmann::json::parse(r.lines.back());
        ASSERT_TRUE(prefs.contains("prefs")) << c.what;
        EXPECT_TRUE(nlohmann::json::parse(r.lines[r.lines.size() - 2]).contains("labels")) << c.what;
        // The labels and the prefs take the last two lines, and what remains is one line for each
        // beat. Five lines in all would mean three beats.
        const std::size_t logLines = r.lines.size() - 2;
        EXPECT_EQ(prefs["prefs"]["demoBeats"], logLines) << c.what << ": every beat logged was stored";
        EXPECT_LT(logLines, 86400u) << c.what << ": stopped long before the end";
    }
}

struct BadCall {
    const char* name;
    const char* args;
    int exitCode;
    const char* says;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCall.
// Without it, failures would show the parameter as raw bytes.
void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

class SimRunnerErrors : public ::testing::TestWithParam<BadCall> {};

TEST_P(SimRunnerErrors, ExitWithTheRightCodeAndSayWhy) {
    RunResult r = runSim(GetParam().args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.all;
    EXPECT_NE(r.all.find(GetParam().says), std::string::npos) << r.all;
}

// Wrong arguments give 2 and a scene that does not exist gives 3. The lambda turns each name into
// part of the test's name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimRunnerErrors,
    ::testing::Values(BadCall{"NoScene", "--seconds 1", 2, "--scene"},
                      BadCall{"NoSeconds", "--scene demo", 2, "--seconds"},
                      BadCall{"SecondsInWords", "--scene demo --seconds soon", 2, "is not a number"},
                      BadCall{"SetWithoutValue", "--scene demo --seconds 1 --set level", 2, "KEY=TYPE:VALUE"},
                      BadCall{"SetIntNotANumber", "--scene demo --seconds 1 --set level=i:x", 2, "not a whole number"},
                      BadCall{"SetOfUnknownType", "--scene demo --seconds 1 --set level=b:1", 2, "unknown type"},
                      BadCall{"NoFrames", "--scene demo --seconds 1 --fps 0", 2, "--fps"},
                      BadCall{"UnknownScene", "--scene Nowhere --seconds 1", 3, "unknown scene 'Nowhere'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
