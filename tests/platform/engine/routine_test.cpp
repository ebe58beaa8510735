/*
 * Tests coroutine routines that a component starts by name and the engine resumes as frames pass.
 * Starting one runs it up to its first wait; after that it moves on when game time, the next frame
 * or a condition allows. Routines end by finishing, by being stopped, or when their component is
 * destroyed or its object switched off. The tests follow progress through the strings a routine
 * pushes, and through the engine's count of live routines.
 */
#include <gtest/gtest.h>

#include "probe.h"

namespace st::test {
namespace {

struct Runner : Component {
    std::vector<std::string> steps;
    bool gate = false;

    Routine waits() {
        steps.push_back("begin@" + std::to_string(engine().time().frameCount));
        co_await seconds(1);
        steps.push_back("second");
        co_await nextFrame();
        steps.push_back("frame@" + std::to_string(engine().time().frameCount));
        co_await until([this] { return gate; });
        steps.push_back("gate");
    }
    Routine forever() {
        for (;;) {
            co_await seconds(0.25);
            steps.push_back("tick");
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine{quietConfig()};
    // Depends on the engine being declared above it, since members are initialised in order of
    // declaration.
    Runner& runner = engine.createObject("r").addComponent<Runner>();
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenWaitsInOrder) {
    runner.startRoutine("waits", runner.waits());
    EXPECT_EQ(runner.steps, (std::vector<std::string>{"begin@0"}));
    engine.runSeconds(0.95);
    EXPECT_EQ(runner.steps.size(), 1u);
    while (runner.steps.size() == 1 && engine.time().time < 2) engine.frame();
    ASSERT_EQ(runner.steps.size(), 2u);
    EXPECT_GE(engine.time().time, 1.0);
    // The wait ends on the first frame at or after 1 s, so it may overshoot by up to one frame of
    // 1/60 s.
    EXPECT_LT(engine.time().time, 1.0 + 1.0 / 60 + 1e-6);
    long secondFrame = engine.time().frameCount;
    engine.frame();
    ASSERT_EQ(runner.steps.size(), 3u);
    EXPECT_EQ(runner.steps[2], "frame@" + std::to_string(secondFrame + 1));
    engine.runFrames(10);
    EXPECT_EQ(runner.steps.size(), 3u);
    runner.gate = true;
    engine.frame();
    EXPECT_EQ(runner.steps.back(), "gate");
    EXPECT_FALSE(runner.isRoutineRunning("waits"));
}

TEST_F(RoutineTest, TimeScaleZeroHoldsTimedWaits) {
    runner.startRoutine("forever", runner.forever());
    engine.runSeconds(0.3);
    EXPECT_EQ(runner.steps.size(), 1u);
    engine.setTimeScale(0);
    engine.runFrames(300);
    EXPECT_EQ(runner.steps.size(), 1u);
    engine.setTimeScale(1);
    engine.runSeconds(0.5);
    // Game time is now about 0.3 + 0.5 = 0.8 s, past the ticks at 0.25, 0.5 and 0.75.
    EXPECT_EQ(runner.steps.size(), 3u);
}

TEST_F(RoutineTest, StopByNameAndAll) {
    runner.startRoutine("a", runner.forever());
    runner.startRoutine("b", runner.forever());
    runner.stopRoutine("a");
    EXPECT_FALSE(runner.isRoutineRunning("a"));
    EXPECT_TRUE(runner.isRoutineRunning("b"));
    engine.runSeconds(0.3);
    // One tick at 0.25 s, from "b" alone; had "a" still been running there would be two.
    EXPECT_EQ(runner.steps.size(), 1u);
    runner.stopAllRoutines();
    engine.runSeconds(1);
    EXPECT_EQ(runner.steps.size(), 1u);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutinesDieWithTheirComponentAndWhenSwitchedOff) {
    runner.startRoutine("a", runner.forever());
    runner.gameObject().setActive(false);
    EXPECT_EQ(engine.routines().count(), 0u);
    runner.gameObject().setActive(true);
    runner.startRoutine("a", runner.forever());
    // Destroys the object that holds the fixture's runner, so runner must not be used after this
    // call.
    engine.destroy(&runner.gameObject());
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(RoutineTest, RoutineMayStopItself) {
    struct SelfStop : Component {
        int ticks = 0;
        Routine run() {
            for (;;) {
                co_await nextFrame();
                // Stops the routine from inside its own body, while that body is still executing.
                // It runs on to the next co_await and is not resumed, so ticks stays at 2 over
                // five frames.
                if (++ticks == 2) stopRoutine("run");
            }
        }
    };
    auto& s = engine.createObject("s").addComponent<SelfStop>();
    s.startRoutine("run", s.run());
    engine.runFrames(5);
    EXPECT_EQ(s.ticks, 2);
    EXPECT_EQ(engine.routines().count(), 0u);
}

}  // namespace
}  // namespace st::test
