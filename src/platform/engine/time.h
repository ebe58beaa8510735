#pragma once
// Game time. Game, frame and physics time scale with `timeScale`; at 0 nothing
// timed moves. Unscaled and real time keep going.
#include <chrono>

namespace st {

struct Time {
    double time = 0;            // game seconds since the scene started running
    float deltaTime = 0;        // game seconds of this frame
    double unscaledTime = 0;    // seconds since start, ignoring the time scale
    float unscaledDeltaTime = 0;
    double realtimeSinceStartup = 0;
    long frameCount = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // game seconds per physics step
    double fixedTime = 0;          // game time of the last physics step
    float maximumDeltaTime = 0.3333f;  // a long hitch never jumps further than this
};

// Where frame durations come from: a fixed step in tests and the headless
// runner, the wall clock in the game.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous call (the first call gives one frame's worth).
    virtual double nextFrameSeconds() = 0;
    virtual double realSeconds() = 0;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(double framesPerSecond = 60) : step_(1.0 / framesPerSecond) {}
    double nextFrameSeconds() override {
        real_ += step_;
        return step_;
    }
    double realSeconds() override { return real_; }
    void setStep(double seconds) { step_ = seconds; }
    double step() const { return step_; }

private:
    double step_;
    double real_ = 0;
};

class RealClock : public Clock {
public:
    RealClock() : start_(std::chrono::steady_clock::now()), last_(start_) {}
    double nextFrameSeconds() override {
        auto now = std::chrono::steady_clock::now();
        double d = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        return d > 0 ? d : 1.0 / 60;
    }
    double realSeconds() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace st
