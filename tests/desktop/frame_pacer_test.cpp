// The frame cap: it holds fast frames to the cap when the display does not
// pace them, and leaves paced or slow frames alone.
#include <gtest/gtest.h>

#include "platform/desktop/frame_pacer.h"

namespace st {
namespace {

using namespace std::chrono;
using Clock = FramePacer::Clock;

// Feeds frames that take `work` each (plus what the pacer asked to wait) and
// returns the average frame length once it has settled.
double settledFrameSeconds(FramePacer& pacer, Clock::duration work, int cap, int frames = 200) {
    Clock::time_point t{};
    Clock::time_point settledFrom{};
    for (int i = 0; i < frames; ++i) {
        t += work;
        t += pacer.waitAfter(t, cap);
        if (i == frames / 2) settledFrom = t;
    }
    return duration<double>(t - settledFrom).count() / (frames - frames / 2 - 1);
}

TEST(FramePacer, HoldsUnpacedFramesToTheCap) {
    struct Case {
        const char* what;
        bool vsyncAsked;
        Clock::duration work;
        int cap;
        double expected;
    };
    const Case cases[] = {
        {"no vsync, fast frames: the cap", false, milliseconds(3), 60, 1.0 / 60},
        {"vsync asked but not pacing (a virtual display): the cap", true, milliseconds(3), 60, 1.0 / 60},
        {"another cap", false, milliseconds(2), 30, 1.0 / 30},
        {"no cap: as fast as it draws", false, milliseconds(3), 0, 0.003},
        {"frames slower than the cap are not held back", false, milliseconds(40), 60, 0.040},
        {"the display paces them: nothing added", true, microseconds(16667), 60, 1.0 / 60},
    };
    for (const Case& c : cases) {
        FramePacer pacer(60, c.vsyncAsked);
        EXPECT_NEAR(settledFrameSeconds(pacer, c.work, c.cap), c.expected, c.expected * 0.03) << c.what;
    }
}

TEST(FramePacer, APacingDisplayAtAHighRefreshRateIsNotCapped) {
    FramePacer pacer(144, true);
    EXPECT_NEAR(settledFrameSeconds(pacer, microseconds(6944), 60), 1.0 / 144, 0.0003);
    EXPECT_TRUE(pacer.displayPaces());
}

}  // namespace
}  // namespace st
