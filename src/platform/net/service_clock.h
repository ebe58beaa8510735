#pragma once
// The service's clock as seen from a client: an offset from the local clock
// estimated from round trips (the fastest recent ones are the least skewed by
// queueing), smoothed so it does not jitter, plus a smoothed round-trip time.
#include <array>
#include <cstddef>

namespace st {

class ServiceClock {
public:
    // A ping sent at `sentMs` (local) was answered with `serverMs` and came
    // back at `receivedMs` (local).
    void sample(double sentMs, double serverMs, double receivedMs);
    void reset();

    bool synced() const { return count_ > 0; }
    double serverTimeMs(double localMs) const { return localMs + offset_; }
    double offsetMs() const { return offset_; }
    double roundTripMs() const { return rtt_; }

private:
    struct Sample {
        double rtt = 0, offset = 0;
    };
    static constexpr std::size_t kWindow = 8;
    std::array<Sample, kWindow> samples_{};
    std::size_t count_ = 0, next_ = 0;
    double offset_ = 0;
    double rtt_ = 0;
};

}  // namespace st
