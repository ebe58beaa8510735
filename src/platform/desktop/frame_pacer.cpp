#include "platform/desktop/frame_pacer.h"

#include <algorithm>

namespace st {

FramePacer::Clock::duration FramePacer::waitAfter(Clock::time_point end, int cap) {
    if (!started_) {
        started_ = true;
        lastEnd_ = nextDue_ = end;
        averageSeconds_ = 1.0 / refreshHz_;  // assume it paces until frames say otherwise
        return {};
    }
    // How long the frame took without our own wait: what the display's swap decides.
    const double took = std::chrono::duration<double>(end - lastEnd_).count();
    averageSeconds_ += (took - averageSeconds_) * 0.1;
    if (cap <= 0 || displayPaces()) {
        lastEnd_ = nextDue_ = end;
        return {};
    }
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
    // Aim at a steady beat; after a long frame start the beat again from now.
    nextDue_ = std::max(nextDue_ + period, end);
    if (nextDue_ - end > period) nextDue_ = end + period;
    lastEnd_ = nextDue_;
    return nextDue_ - end;
}

}  // namespace st
