#pragma once
// Holds the game to a frame rate when the display does not: with vsync off,
// or on but not pacing (a virtual display, a driver that ignores it), the
// game would otherwise draw as fast as the machine can and take every core.
// It watches how long frames take, and waits out the rest of each frame
// when they come faster than the display's refresh could give them.
#include <chrono>

namespace st {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // `refreshHz` of the display (0: unknown, taken as 60); `swapWaits`:
    // whether vsync was asked of the driver.
    FramePacer(int refreshHz, bool swapWaits) : refreshHz_(refreshHz > 0 ? refreshHz : 60), swapWaits_(swapWaits) {}

    // How long to wait after a frame that ended at `end`, to hold `cap`
    // frames a second (0: no cap). Call once a frame.
    Clock::duration waitAfter(Clock::time_point end, int cap);
    // Whether the display is pacing the frames, as far as can be told.
    bool displayPaces() const { return swapWaits_ && averageSeconds_ >= 0.8 / refreshHz_; }

private:
    int refreshHz_;
    bool swapWaits_;
    bool started_ = false;
    Clock::time_point lastEnd_;  // when the last frame's wait ended
    Clock::time_point nextDue_;
    double averageSeconds_ = 0;
};

}  // namespace st
