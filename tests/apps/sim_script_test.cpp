// The runner's input scripts: good scripts run, bad lines stop it with exit 2 naming the line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ScriptRun {
    int exitCode = -1;
    std::string out;
};

// Process id and counter together give each call a file of its own. The file is removed only after
// pclose has waited for the runner to end.
ScriptRun runWithScript(const std::string& script, const std::string& args = "--scene demo --seconds 1") {
    static int n = 0;
    auto file = std::filesystem::temp_directory_path() /
                ("simscript-" + std::to_string(::getpid()) + "-" + std::to_string(n++) + ".txt");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the runner opens it.
    std::ofstream(file) << script;
    std::string cmd = std::string(SIM_BINARY) + " " + args + " --script " + file.string() + " 2>&1";
    ScriptRun r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) r.out += buf;
    int status = p ? pclose(p) : -1;
    // If popen failed, the status is -1, which does not count as a normal exit, so the result is
    // -1 as well.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove(file);
    return r;
}

TEST(SimScript, GoodScriptRunsAsBefore) {
    // The times are deliberately out of order (1, then 0.2), and the script also holds a comment,
    // an empty line and a key in lower case.
    ScriptRun r = runWithScript("# a comment\n\n0.5 key Space\n1 axis forward 0.8\n0.2 axis turn -1\n0.7 key escape\n");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("\"prefs\""), std::string::npos) << r.out;
}

TEST(SimScript, BadLinesExitTwoNamingTheLine) {
    struct Case {
        const char* script;
        const char* says;
    };
    const Case cases[] = {
        {"1 key Space\nsoon key Space\n", "line 2"},
        {"-1 key Space\n", "line 1"},
        {"1 key Hyper\n", "unknown key 'Hyper'"},
        {"1 axis sideways 0.5\n", "'forward' or 'turn'"},
        {"1 axis forward 1.5\n", "from -1 to 1"},
        {"1 axis forward\n", "from -1 to 1"},
        {"\n\n1 tap\n", "line 3"},
        {"1 jump high\n", "key, axis, tap or waitfor"},
        {"1 waitfor\n", "waitfor needs the name"},
    };
    for (const auto& c : cases) {
        ScriptRun r = runWithScript(c.script);
        EXPECT_EQ(r.exitCode, 2) << c.script << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.script << r.out;
        // The prefs line ends a completed run, so its absence shows that the script was refused
        // before the scene ran.
        EXPECT_EQ(r.out.find("\"prefs\""), std::string::npos) << "ran anyway: " << r.out;
    }
}

TEST(SimScript, MissingScriptFileExitsTwo) {
    // This case builds its own command, because runWithScript would create the file that has to be
    // missing.
    std::string cmd = std::string(SIM_BINARY) + " --scene demo --seconds 1 --script /nonexistent/x.txt 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(out.find("cannot read the script"), std::string::npos) << out;
}

}  // namespace
