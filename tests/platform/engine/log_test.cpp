/*
 * Runs an Engine's log with different limits on kept lines and checks what can be read back. With
 * a limit of 0 reading throws, and with a small limit the oldest lines give way to new ones. A
 * listener set in the config gets lines even when none are kept.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/engine/engine.h"

namespace st::test {
namespace {

EngineConfig silent(std::size_t kept) {
    EngineConfig c;
    c.echoLog = false;
    c.keptLogLines = kept;
    return c;
}

TEST(Log, TheGameKeepsNoLinesAndReadingThemIsAMistake) {
    Engine engine(silent(0));
    for (int i = 0; i < 5000; ++i) engine.log().info("line " + std::to_string(i));
    EXPECT_THROW(engine.log().lines(), std::logic_error);
    EXPECT_THROW(engine.log().contains("line"), std::logic_error) << "no answer that reads as 'not logged'";
}

TEST(Log, KeepsTheLastLinesUpToItsLimit) {
    Engine engine(silent(3));
    engine.runFrames(2);
    for (const char* text : {"one", "two", "three", "four", "five"}) engine.log().warning(text);
    const auto& lines = engine.log().lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.front().text, "three");
    EXPECT_EQ(lines.back().text, "five");
    EXPECT_EQ(lines.back().level, LogLevel::Warning);
    EXPECT_EQ(lines.back().frame, 2);
    // Five warnings against a limit of 3 push out "one" and "two", hence 2 dropped.
    EXPECT_EQ(engine.log().droppedLines(), 2u);
    EXPECT_FALSE(engine.log().contains("one"));
    EXPECT_EQ(engine.log().count("f"), 2) << "four and five";
}

TEST(Log, AListenerHearsEveryLineFromTheStart) {
    std::vector<std::string> heard;
    EngineConfig c = silent(0);
    c.prefsPath = "/nonexistent-dir/prefs.sqlite";  // opening it logs during construction
    c.onLogLine = [&](const LogLine& l) { heard.push_back(l.text); };
    Engine engine(std::move(c));
    for (int i = 0; i < 3000; ++i) engine.log().info("line");
    // One line from opening the preferences inside the constructor, plus the 3000 from the loop.
    ASSERT_EQ(heard.size(), 3001u);
    EXPECT_NE(heard.front().find("nonexistent-dir"), std::string::npos) << heard.front();
}

}  // namespace
}  // namespace st::test
