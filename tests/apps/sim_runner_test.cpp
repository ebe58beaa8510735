// The headless runner as a user sees it: its output lines and exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string all;
};

RunResult runSim(const std::string& args) {
    std::string cmd = std::string(SIM_BINARY) + " " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) r.all += buf;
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
    for (std::size_t i = 0; i + 1 < r.lines.size(); ++i) logs.push_back(nlohmann::json::parse(r.lines[i]));
    ASSERT_EQ(logs.size(), 2u) << r.all;
    EXPECT_EQ(logs[0]["log"], "demo beat 1");
    EXPECT_NEAR(logs[0]["t"].get<double>(), 1.0, 0.02);
    EXPECT_GT(logs[1]["frame"].get<long>(), logs[0]["frame"].get<long>());

    auto last = nlohmann::json::parse(r.lines.back());
    auto prefs = last.at("prefs");
    EXPECT_EQ(prefs["single"], 1);
    EXPECT_TRUE(prefs["single"].is_number_integer());
    EXPECT_DOUBLE_EQ(prefs["xp"].get<double>(), 0.5);
    EXPECT_TRUE(prefs["xp"].is_number_float());
    EXPECT_EQ(prefs["PlayerName"], "Pavel");
    EXPECT_EQ(prefs["demoBeats"], 2);
}

TEST(SimRunner, FpsSetsTheFrameLength) {
    // The beacon starts on frame 1 and beats a second later.
    RunResult a = runSim("--scene demo --seconds 1.5 --seed 5 --fps 30");
    ASSERT_EQ(a.exitCode, 0) << a.all;
    auto first = nlohmann::json::parse(a.lines.at(0));
    EXPECT_EQ(first["frame"], 31);
    EXPECT_NEAR(first["t"].get<double>(), 1.0 + 1.0 / 30, 1e-4);
}

TEST(SimRunner, PrefsFileKeepsValuesBetweenRuns) {
    auto dir = std::filesystem::temp_directory_path() / ("simprefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string file = (dir / "prefs.sqlite").string();
    ASSERT_EQ(runSim("--scene demo --seconds 0 --prefs " + file + " --set skore=i:77").exitCode, 0);
    RunResult r = runSim("--scene demo --seconds 0 --prefs " + file);
    ASSERT_EQ(r.exitCode, 0) << r.all;
    EXPECT_EQ(nlohmann::json::parse(r.lines.back())["prefs"]["skore"], 77);
    std::filesystem::remove_all(dir);
}

struct BadCall {
    const char* name;
    const char* args;
    int exitCode;
    const char* says;
};
void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

class SimRunnerErrors : public ::testing::TestWithParam<BadCall> {};

TEST_P(SimRunnerErrors, ExitWithTheRightCodeAndSayWhy) {
    RunResult r = runSim(GetParam().args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode) << r.all;
    EXPECT_NE(r.all.find(GetParam().says), std::string::npos) << r.all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimRunnerErrors,
    ::testing::Values(BadCall{"NoScene", "--seconds 1", 2, "--scene"},
                      BadCall{"NoSeconds", "--scene demo", 2, "--seconds"},
                      BadCall{"SecondsInWords", "--scene demo --seconds soon", 2, "must be a number"},
                      BadCall{"SetWithoutValue", "--scene demo --seconds 1 --set level", 2, "KEY=TYPE:VALUE"},
                      BadCall{"SetIntNotANumber", "--scene demo --seconds 1 --set level=i:x", 2, "not a whole number"},
                      BadCall{"SetOfUnknownType", "--scene demo --seconds 1 --set level=b:1", 2, "unknown type"},
                      BadCall{"NoFrames", "--scene demo --seconds 1 --fps 0", 2, "--fps"},
                      BadCall{"UnknownScene", "--scene Nowhere --seconds 1", 3, "unknown scene 'Nowhere'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
