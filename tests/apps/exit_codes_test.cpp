// The service and the load client answer a bad command line as the game and
// the runner do: one line saying what is wrong, and exit code 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

struct Exit {
    int code = -1;
    std::string output;
};

Exit run(const std::string& command) {
    Exit e;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) e.output += buf;
    const int status = p ? pclose(p) : -1;
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return e;
}

TEST(ProgramExitCodes, BadArgumentsExitWith2AndHelpWith0) {
    struct Case {
        const char* program;
        const char* args;
        int code;
    } cases[] = {
        {ROOMD_BINARY, "--nonsense", 2},       {ROOMD_BINARY, "--port x", 2}, {ROOMD_BINARY, "--help", 0},
        {BOT_BINARY, "--players-per-room 1", 2}, {BOT_BINARY, "--server nocolon", 2}, {BOT_BINARY, "--help", 0},
    };
    for (const Case& c : cases) {
        const Exit e = run(std::string("'") + c.program + "' " + c.args);
        EXPECT_EQ(e.code, c.code) << c.program << " " << c.args << "\n" << e.output;
        EXPECT_FALSE(e.output.empty()) << c.program << " " << c.args;
    }
}

}  // namespace
