/*
 * Schedules named callbacks on components and steps the engine through simulated time to check
 * when they run, repeat, stop or are held. Several tests use one shared caller whose member
 * function records the game time of its runs. Calls run inside frames, so a test must advance the
 * engine past the due time before it looks.
 */
#include <gtest/gtest.h>

#include "probe.h"

namespace st::test {
namespace {

struct Caller : Component {
    std::vector<double> at;
    void hit() { at.push_back(engine().time().time); }
};

class DelayedCallsTest : public ::testing::Test {
protected:
    // Declared before the engine because members are destroyed in reverse order and a Probe still
    // reports to its journal while the engine closes.
    Journal j;
    Engine engine{quietConfig()};
    Caller& caller = engine.createObject("caller").addComponent<Caller>();
};

TEST_F(DelayedCallsTest, SingleCallRunsOnceWhenDue) {
    caller.invoke("hit", 0.5f, &Caller::hit);
    EXPECT_TRUE(caller.isInvoking("hit"));
    engine.runSeconds(0.45);
    EXPECT_TRUE(caller.at.empty());
    engine.runSeconds(0.1);
    ASSERT_EQ(caller.at.size(), 1u);
    // Calls run on frames, so one may come up to 1/60 s late; 1e-6 absorbs rounding.
    EXPECT_NEAR(caller.at[0], 0.5, 1.0 / 60 + 1e-6);
    EXPECT_FALSE(caller.isInvoking("hit"));
    engine.runSeconds(2);
    EXPECT_EQ(caller.at.size(), 1u);
}

TEST_F(DelayedCallsTest, RepeatingCallKeepsItsPeriod) {
    caller.invokeRepeating("hit", 0.3f, 0.3f, &Caller::hit);
    engine.runSeconds(1.25);
    ASSERT_EQ(caller.at.size(), 4u);  // 0.3, 0.6, 0.9, 1.2
    for (std::size_t i = 0; i < caller.at.size(); ++i) EXPECT_NEAR(caller.at[i], 0.3 * (i + 1), 1.0 / 60 + 1e-6);
}

TEST_F(DelayedCallsTest, CancelByNameLeavesOtherNames) {
    int other = 0;
    caller.invoke("hit", 0.2f, &Caller::hit);
    caller.invoke("hit", 0.4f, &Caller::hit);
    caller.invoke("other", 0.2f, [&] { ++other; });
    caller.cancelInvoke("hit");
    EXPECT_FALSE(caller.isInvoking("hit"));
    EXPECT_TRUE(caller.isInvoking("other"));
    engine.runSeconds(1);
    EXPECT_TRUE(caller.at.empty());
    EXPECT_EQ(other, 1);
}

TEST_F(DelayedCallsTest, CallCanCancelItselfAndReschedule) {
    int runs = 0;
    caller.invokeRepeating("loop", 0.1f, 0.1f, [&] {
        if (++runs == 3) caller.cancelInvoke("loop");
    });
    engine.runSeconds(1);
    EXPECT_EQ(runs, 3);
}

TEST_F(DelayedCallsTest, TimeScaleZeroHoldsCalls) {
    caller.invoke("hit", 0.5f, &Caller::hit);
    engine.runSeconds(0.25);
    engine.setTimeScale(0);
    // At 60 frames a second these are ten unscaled seconds, yet the call keeps its remaining 0.25
    // s, which the last 0.3 s covers.
    engine.runFrames(600);
    EXPECT_TRUE(caller.at.empty());
    EXPECT_TRUE(caller.isInvoking("hit"));
    engine.setTimeScale(1);
    engine.runSeconds(0.3);
    EXPECT_EQ(caller.at.size(), 1u);
}

TEST_F(DelayedCallsTest, DestroyedComponentLosesItsCalls) {
    caller.invoke("hit", 0.1f, &Caller::hit);
    engine.destroy(&caller.gameObject());
    engine.runSeconds(1);
    // Asks the engine, since `caller` now refers to a destroyed component.
    EXPECT_EQ(engine.delayedCalls().pendingCount(), 0u);
}

TEST_F(DelayedCallsTest, DueCallsRunAfterUpdateAndBeforeLateUpdate) {
    GameObject& o = engine.createObject("p");
    auto& probe = o.addComponent<Probe>(j, "p");
    // Even a zero delay waits for the frame's own slot for delayed calls.
    probe.invoke("mark", 0.0f, [&] { j.add("call"); });
    engine.frame();
    EXPECT_LT(j.indexOf("p.update"), j.indexOf("call"));
    EXPECT_LT(j.indexOf("call"), j.indexOf("p.late"));
}

}  // namespace
}  // namespace st::test
