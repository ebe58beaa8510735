// Choosing the video driver, listing display modes, and the engine's screen requests.
#include <gtest/gtest.h>

#include "platform/desktop/display_modes.h"
#include "platform/desktop/video_driver_check.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"

namespace st {
namespace {

// A driver that draws to memory (offscreen, dummy) shows the player nothing, so it passes only if
// the request names it. The request may be a comma-separated list with spaces, and case does not
// matter; an empty one counts as not asking.
TEST(VideoDriverCheck, AMemoryOnlyDriverIsTakenOnlyWhenAskedFor) {
    struct Case {
        const char* picked;
        const char* requested;
        bool accepted;
    } cases[] = {
        {"x11", nullptr, true},
        {"wayland", nullptr, true},
        {"x11", "offscreen", true},  // what SDL picked is on a screen whatever was asked
        {"offscreen", nullptr, false},
        {"offscreen", "", false},
        {"offscreen", "x11", false},
        {"offscreen", "offscreen", true},
        {"offscreen", "OFFSCREEN", true},
        {"offscreen", "x11, offscreen", true},
        {"dummy", nullptr, false},
        {"dummy", "dummy", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptVideoDriver(c.picked, c.requested), c.accepted)
            << c.picked << " / " << (c.requested ? c.requested : "(unset)");
}

TEST(DisplayModes, OnePerSizeSmallestFirstWithoutEmptyOnes) {
    std::vector<Resolution> raw = {{1920, 1080, 60}, {1280, 720, 60}, {0, 0, 0},     {1920, 1080, 144},
                                   {800, 600, 75},   {1280, 720, 50}, {1280, 1024, 60}};
    // Sorted by width, then height, and each size keeps its highest refresh rate: 1920 x 1080 at
    // 60 and 144 becomes the one at 144, and 1280 x 720 keeps 60 over 50.
    std::vector<Resolution> expected = {{800, 600, 75}, {1280, 720, 60}, {1280, 1024, 60}, {1920, 1080, 144}};
    EXPECT_EQ(tidyResolutions(raw), expected);
    EXPECT_TRUE(tidyResolutions({{0, 0, 0}}).empty());
}

// A Screen with no window behind it: frame() alone carries requests out into the settings, so
// these tests need no OpenGL. The engine is declared first because the reference is taken from it.
class ScreenRequests : public ::testing::Test {
protected:
    Engine engine;
    Screen& screen = engine.addSystem(std::make_unique<Screen>());
};

TEST_F(ScreenRequests, TheFullScreenFlagChangesAtTheEndOfTheFrame) {
    ASSERT_FALSE(screen.fullScreen());
    screen.setFullScreen(true);
    EXPECT_FALSE(screen.fullScreen());
    engine.frame();
    EXPECT_TRUE(screen.fullScreen());
    EXPECT_TRUE(engine.settings().fullScreen);
}

TEST_F(ScreenRequests, AResolutionAskedInTheSameFrameWins) {
    // Flip the flag, see it still reads false, then ask for a mode in full screen.
    screen.setFullScreen(!screen.fullScreen());
    // This branch is entered because the flag has not changed yet. If setFullScreen acted at once,
    // no mode would be asked for and the size checks below would fail.
    if (!screen.fullScreen()) {
        // The middle entry of the list, rounded down; with Screen's own list that is the 1024 x
        // 768 expected below.
        const Resolution& r = screen.resolutions()[(screen.resolutions().size() - 1) / 2];
        screen.setResolution(r.width, r.height, true);
    }
    engine.frame();
    EXPECT_TRUE(screen.fullScreen());
    EXPECT_EQ(engine.settings().screenWidth, 1024);
    EXPECT_EQ(engine.settings().screenHeight, 768);
}

TEST_F(ScreenRequests, LeavingFullScreenKeepsTheSize) {
    screen.setResolution(800, 600, true);
    engine.frame();
    // This request names no size, so the 800 x 600 set with full screen has to stay.
    screen.setFullScreen(false);
    engine.frame();
    EXPECT_FALSE(screen.fullScreen());
    EXPECT_EQ(engine.settings().screenWidth, 800);
}

TEST_F(ScreenRequests, ScreenshotsAreRememberedInOrder) {
    screen.captureScreenshot("screen1.png");
    screen.captureScreenshot("screen2.png");
    EXPECT_EQ(screen.screenshots(), (std::vector<std::string>{"screen1.png", "screen2.png"}));
}

}  // namespace
}  // namespace st
