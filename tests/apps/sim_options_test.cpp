// The runner's command line read directly: what it refuses and how it says
// so, and what its help tells a new user.
#include "sim_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace st::sim {
namespace {

// The option parser is called directly, without starting the runner: parse() builds an argument
// array and returns the parser's result, message and filled options together. An empty code means
// the options were taken; a value is an exit code, kExitOk for help and kExitBadArguments for a
// refused value. Refusals are checked by the wording and length of their message, accepted lines
// by the values stored.
struct Parsed {
    std::optional<int> code;
    std::string message;
    SimOptions options;
};

Parsed parse(std::vector<std::string> args) {
    // The program name takes the place of argv[0]. It must go in before the pointers are
    // collected, since inserting moves the strings they would point to.
    args.insert(args.begin(), "spidertown-sim");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    Parsed p;
    p.code = parseSimOptions(static_cast<int>(argv.size()), argv.data(), p.options, p.message);
    return p;
}

TEST(SimOptions, AServerPlayerAndWallClockAreTaken) {
    Parsed p = parse({"--scene", "menu", "--seconds", "5", "--server", "127.0.0.1:7431", "--player", "Anna", "--realtime"});
    // This tests whether a code is present, not its value, so even a stored 0 would fail here.
    EXPECT_FALSE(p.code) << p.message;
    EXPECT_EQ(p.options.server, "127.0.0.1:7431");
    EXPECT_EQ(p.options.player, "Anna");
    EXPECT_TRUE(p.options.realtime);
    Parsed plain = parse({"--scene", "menu", "--seconds", "5"});
    EXPECT_TRUE(plain.options.server.empty()) << "the service inside the run, as in the game";
    EXPECT_FALSE(plain.options.realtime);
}

TEST(SimOptions, NumbersOutsideTheirRangeAreRefusedWithTheRangeInShortForm) {
    // 300 nines still fit in a double, whose limit is near 1.8e308, so as seconds they are out of
    // range rather than not a number.
    const std::string hugeNumber(300, '9');
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string says;
    };
    // "inf" and "nan" are words the standard number readers accept, yet they must be refused as no
    // number, while the finite 1e300 fails on its range. The seed 18446744073709551616 is 2^64,
    // one past the largest, and 1e39 lies above the 32-bit float limit of about 3.4e38.
    std::vector<Case> cases = {
        {"infinite seconds", {"--seconds", "inf"}, "--seconds: 'inf' is not a number; give one from 0 to 86400 seconds"},
        {"minus infinite seconds", {"--seconds", "-inf"}, "'-inf' is not a number"},
        {"seconds not a number", {"--seconds", "nan"}, "'nan' is not a number"},
        {"seconds in words", {"--seconds", "soon"}, "'soon' is not a number"},
        {"seconds beyond a day", {"--seconds", "1e12"}, "'1e12' is out of range: give a number from 0 to 86400 seconds"},
        {"a 300-digit number of seconds", {"--seconds", hugeNumber}, "'999999999999999999999999...' is out of range"},
        {"negative seconds", {"--seconds", "-0.5"}, "out of range"},
        {"frame rate of zero", {"--fps", "0"}, "--fps: '0' is out of range: give a number from 1 to 10000"},
        {"frame rate not a number", {"--fps", "nan"}, "--fps: 'nan' is not a number"},
        {"huge frame rate", {"--fps", "1e300"}, "'1e300' is out of range"},
        {"negative seed", {"--seed", "-1"}, "--seed: '-1' is not a whole number"},
        {"fractional seed", {"--seed", "1.5"}, "'1.5' is not a whole number"},
        {"seed beyond 64 bits", {"--seed", "18446744073709551616"}, "is not a whole number"},
        {"huge whole number preset", {"--set", "level=i:" + hugeNumber}, "is not a whole number from -2147483648 to 2147483647"},
        {"float preset beyond 32 bits", {"--set", "xp=f:1e39"}, "'1e39' is not a number a 32-bit float holds"},
        {"server without a port", {"--server", "localhost"}, "--server: 'localhost' is not HOST:PORT"},
        {"server port zero", {"--server", "127.0.0.1:0"}, "with a port from 1 to 65535"},
        {"server port too large", {"--server", "127.0.0.1:70000"}, "with a port from 1 to 65535"},
        {"server without a host", {"--server", ":7430"}, "is not HOST:PORT"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--scene", "demo"};
        // Every row gets a valid scene and duration, so the value under test is the only fault;
        // rows that set --seconds themselves are not given it twice.
        if (c.args[0] != "--seconds") args.insert(args.end(), {"--seconds", "1"});
        args.insert(args.end(), c.args.begin(), c.args.end());
        Parsed p = parse(args);
        EXPECT_EQ(p.code, kExitBadArguments) << c.what;
        EXPECT_NE(p.message.find(c.says), std::string::npos) << c.what << ": " << p.message;
        // The limit also covers the rows with 300 digits, so a message cannot quote such a value
        // in full.
        EXPECT_LT(p.message.size(), 120u) << c.what << ": " << p.message;
    }
}

TEST(SimOptions, NumbersAtTheEdgesOfTheirRangesAreTaken) {
    // Each value is the last one accepted: 86400 is 24 hours of 3600 seconds, and the seed is 2^64
    // - 1, one below the seed refused above.
    Parsed p = parse({"--scene", "demo", "--seconds", "86400", "--fps", "10000", "--seed", "18446744073709551615"});
    EXPECT_EQ(p.code, std::nullopt) << p.message;
    EXPECT_EQ(p.options.seconds, 86400);
    EXPECT_EQ(p.options.fps, 10000);
    EXPECT_EQ(p.options.seed, 18446744073709551615u);
    Parsed low = parse({"--scene", "demo", "--seconds", "0", "--fps", "1", "--seed", "0"});
    EXPECT_EQ(low.code, std::nullopt) << low.message;
    EXPECT_EQ(low.options.seconds, 0);
}

TEST(SimOptions, HelpListsTheExitCodesAndEveryKeyAScriptMayPress) {
    Parsed p = parse({"--help"});
    EXPECT_EQ(p.code, kExitOk);
    // The leading space keeps a name from being found as the tail of a longer word.
    for (const auto& name : keyNames()) EXPECT_NE(p.message.find(" " + name), std::string::npos) << name;
    EXPECT_TRUE(keyByName(keyNames().front())) << "the listed names are the ones a script line takes";
    std::size_t codes = p.message.find("Exit codes:");
    ASSERT_NE(codes, std::string::npos) << p.message;
    // The search starts at the "Exit codes:" heading, so numbers earlier in the help do not count.
    // 130 and 143 follow the shell's custom of 128 plus the signal number, 2 for SIGINT and 15 for
    // SIGTERM.
    for (int code : {kExitOk, kExitBadArguments, kExitUnknownScene, 130, 143})
        EXPECT_NE(p.message.find(std::to_string(code) + " ", codes), std::string::npos) << code;
    for (const char* verb : {"key NAME", "axis forward|turn VALUE", "tap NAME", "0 to 86400 seconds"})
        EXPECT_NE(p.message.find(verb), std::string::npos) << verb;
}

}  // namespace
}  // namespace st::sim
