#include "platform/net/service_clock.h"

#include <algorithm>
#include <cmath>

namespace st {
namespace {
constexpr double kOffsetSmoothing = 0.25;
constexpr double kRttSmoothing = 0.3;
// Beyond this the estimate jumps instead of gliding (a new connection, a long stall).
constexpr double kJumpMs = 250;
}  // namespace

void ServiceClock::reset() { *this = ServiceClock{}; }

void ServiceClock::sample(double sentMs, double serverMs, double receivedMs) {
    double rtt = receivedMs - sentMs;
    if (rtt < 0) return;
    Sample s{rtt, serverMs - (sentMs + rtt / 2)};
    samples_[next_] = s;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);

    const Sample* best = &samples_[0];
    for (std::size_t i = 1; i < count_; ++i)
        if (samples_[i].rtt < best->rtt) best = &samples_[i];

    if (count_ == 1) {
        offset_ = best->offset;
        rtt_ = rtt;
        return;
    }
    double diff = best->offset - offset_;
    offset_ = std::abs(diff) > kJumpMs ? best->offset : offset_ + diff * kOffsetSmoothing;
    rtt_ += (rtt - rtt_) * kRttSmoothing;
}

}  // namespace st
