#pragma once
// Per-client message budget and offence score.
namespace st {

class RateGuard {
public:
    RateGuard(double perSecond, double burst, double nowMs) : rate_(perSecond), burst_(burst), tokens_(burst), last_(nowMs), offenceAt_(nowMs) {}

    // Takes one message from the budget; false when it is spent.
    bool allow(double nowMs) {
        refill(nowMs);
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }
    // Records an offence of that weight; true when the client has now offended too often.
    bool offend(double nowMs, double limit, double forgivenPerSecond, double weight = 1) {
        double elapsed = (nowMs - offenceAt_) / 1000.0;
        offenceAt_ = nowMs;
        if (elapsed > 0) score_ = score_ > elapsed * forgivenPerSecond ? score_ - elapsed * forgivenPerSecond : 0;
        score_ += weight;
        return score_ > limit;
    }

private:
    void refill(double nowMs) {
        double elapsed = (nowMs - last_) / 1000.0;
        last_ = nowMs;
        if (elapsed <= 0) return;
        tokens_ += elapsed * rate_;
        if (tokens_ > burst_) tokens_ = burst_;
    }

    double rate_, burst_, tokens_, last_;
    double score_ = 0, offenceAt_;
};

}  // namespace st
