// The device utilities: texture detail from the device's memory, and the
// developer's numbered screenshots.
#include <gtest/gtest.h>

#include "core/keys/preference_keys.h"
#include "frontend/GetMemory.h"
#include "frontend/screenshots.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"

namespace st::test {
namespace {

// Runs GetMemory and screenshots inside engines, a few frames at a time, and checks what they
// leave behind: texture limit, stored memory size, picture names and log lines. The screenshot
// fixture registers a scene builder, because loading the scene again gives a component whose
// counter starts over, while the engine and its Screen live on.
EngineConfig quiet() {
    EngineConfig c;
    c.echoLog = false;
    c.keptLogLines = 1000;  // the test reads the log
    return c;
}

// Below 400 MB the limit becomes 2, and strictly between 400 and 600 it becomes 1, even if it was
// 2 before. At exactly 400 and 600 it is left alone, so those sizes appear with starting limits 0
// and 2: one row could not tell an untouched limit from one that was set.
TEST(GetMemory, TextureDetailFollowsTheDeviceMemory) {
    struct Case {
        int memory;
        int limitBefore;
        int limitAfter;
    } cases[] = {
        {399, 0, 2}, {400, 0, 0}, {400, 2, 2}, {401, 0, 1}, {599, 0, 1}, {599, 2, 1}, {600, 0, 0}, {600, 2, 2},
        {0, 0, 2},  // a device that cannot tell counts as a small one
    };
    for (const Case& c : cases) {
        Engine engine(quiet());
        engine.settings().systemMemoryMB = c.memory;
        engine.settings().textureLimit = c.limitBefore;
        auto& probe = engine.createObject("Probe").addComponent<GetMemory>();
        engine.frame();
        EXPECT_EQ(engine.settings().textureLimit, c.limitAfter) << c.memory << " MB";
        EXPECT_EQ(probe.memory, c.memory);
        EXPECT_EQ(readPref(engine.prefs(), keys::kRam), c.memory);
    }
}

// An explicit 0 in the table above stays 0, so an unset size has to be distinguishable from 0.
TEST(GetMemory, WithoutASetSizeTheSystemIsAsked) {
    Engine engine(quiet());
    auto& probe = engine.createObject("Probe").addComponent<GetMemory>();
    engine.frame();
    EXPECT_EQ(probe.memory, deviceMemoryMB());
    EXPECT_GT(probe.memory, 0) << "this machine reports its memory";
}

class ScreenshotsTest : public ::testing::Test {
protected:
    Engine engine{quiet()};
    // Declared after engine because members are initialised in declaration order and this one
    // calls into it.
    Screen& screen = engine.addSystem(std::make_unique<Screen>());

    void SetUp() override {
        engine.sceneRegistry().add("level", [](Scene& s) { s.createObject("Tools").addComponent<screenshots>(); });
        engine.loadScene("level");
        engine.frame();
    }
    void pressG() {
        engine.input().tap(Key::G);
        engine.runFrames(2);
    }
};

TEST_F(ScreenshotsTest, EachPressOfGSavesTheNextNumber) {
    for (int i = 0; i < 3; ++i) pressG();
    EXPECT_EQ(screen.screenshots(), (std::vector<std::string>{"screen1.png", "screen2.png", "screen3.png"}));
    EXPECT_EQ(engine.log().count("aa"), 3);
}

TEST_F(ScreenshotsTest, ANewSceneCountsFromOneAgain) {
    pressG();
    pressG();
    engine.loadScene("level");
    engine.frame();
    pressG();
    // The Screen keeps the names from before the reload, so screen1.png is listed twice.
    EXPECT_EQ(screen.screenshots(), (std::vector<std::string>{"screen1.png", "screen2.png", "screen1.png"}));
}

TEST_F(ScreenshotsTest, AHeldSpaceIsLoggedEveryFrameAndTakesNoPicture) {
    engine.input().press(Key::Space);
    engine.runFrames(4);
    engine.input().release(Key::Space);
    engine.runFrames(2);
    EXPECT_EQ(engine.log().count("space"), 4);
    EXPECT_TRUE(screen.screenshots().empty());
}

TEST(Screenshots, WithoutAScreenThePressIsLoggedAndNothingBreaks) {
    Engine engine(quiet());
    auto& tool = engine.createObject("Tools").addComponent<screenshots>();
    engine.frame();
    engine.input().tap(Key::G);
    engine.runFrames(2);
    // The counter goes up even though no picture could be taken.
    EXPECT_EQ(tool.counter, 1);
    EXPECT_TRUE(engine.log().contains("no screen to take screen1.png"));
}

}  // namespace
}  // namespace st::test
