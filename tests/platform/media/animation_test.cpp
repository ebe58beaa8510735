/*
 * Checks the two ways of animating an object. Animator holds parameters, triggers and a current
 * state, and keeps a journal of the calls made to it. LegacyAnimation plays clips that were added
 * under a name, runs them in game time and, where a clip has keys, moves the object along them.
 * The tests make calls, let the engine run, and then read both the present state and the journal,
 * which keeps entries the state no longer shows.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/media/animator.h"
#include "platform/media/legacy_animation.h"

namespace st::test {
namespace {

TEST(Animator, KeepsParametersAndRecordsCalls) {
    Engine engine(quietEngine());
    auto& anim = engine.createObject("spider").addComponent<Animator>();
    EXPECT_FALSE(anim.getBool("run"));  // never set

    anim.setBool("run", true);
    anim.setFloat("speed", 2.5f);
    anim.setInteger("skin", 3);
    EXPECT_TRUE(anim.getBool("run"));
    EXPECT_FLOAT_EQ(anim.getFloat("speed"), 2.5f);
    EXPECT_EQ(anim.getInteger("skin"), 3);

    anim.setBool("run", false);
    EXPECT_FALSE(anim.getBool("run"));
    // Both calls count, the one that set true and the one that set false; the journal stores the
    // last as the number 0.
    EXPECT_EQ(anim.countCalls(Animator::CallKind::Bool, "run"), 2);
    EXPECT_EQ(anim.calls().back().value, 0.f);
}

TEST(Animator, TriggerStaysSetUntilConsumed) {
    Engine engine(quietEngine());
    auto& anim = engine.createObject("spider").addComponent<Animator>();
    anim.setTrigger("attack");
    // Passing frames do not clear a trigger. Consuming does: the first call returns true and
    // clears it, so the second returns false.
    engine.runFrames(3);
    EXPECT_TRUE(anim.isTriggerSet("attack"));
    EXPECT_TRUE(anim.consumeTrigger("attack"));
    EXPECT_FALSE(anim.consumeTrigger("attack"));

    anim.setTrigger("attack");
    anim.resetTrigger("attack");
    EXPECT_FALSE(anim.isTriggerSet("attack"));
    // Two calls of setTrigger; consuming and resetting add nothing to this count.
    EXPECT_EQ(anim.countCalls(Animator::CallKind::Trigger, "attack"), 2);
}

TEST(Animator, PlaysStateByName) {
    Engine engine(quietEngine());
    auto& anim = engine.createObject("cat").addComponent<Animator>();
    anim.play("A_eat");
    EXPECT_EQ(anim.currentState(), "A_eat");
    engine.runSeconds(1);
    anim.play("A_idle");
    EXPECT_EQ(anim.currentState(), "A_idle");
    // ASSERT stops the test here, since the lines below index both entries.
    ASSERT_EQ(anim.calls().size(), 2u);
    EXPECT_EQ(anim.calls().entries()[0].name, "A_eat");
    // The journal stamps calls in seconds. The engine runs in whole frames, so the gap may miss 1
    // s by one frame of 1/60 s.
    EXPECT_NEAR(anim.calls().entries()[1].time - anim.calls().entries()[0].time, 1.0, 1.0 / 60 + 1e-6);
}

class LegacyAnimationTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, so the engine must come before the
    // panel, and the panel before the animation added to it.
    Engine engine{quietEngine()};
    GameObject& panel = engine.createObject("objDole");
    LegacyAnimation& anim = panel.addComponent<LegacyAnimation>();

    void SetUp() override {
        anim.addClip(AnimationClip{"LabelDole", 0.5f, WrapMode::Once, {}});
        anim.addClip(AnimationClip{"LAbelDoleZnova", 0.5f, WrapMode::Once, {}});
    }
};

TEST_F(LegacyAnimationTest, PlaysClipsByExactName) {
    EXPECT_TRUE(anim.play("LabelDole"));
    EXPECT_TRUE(anim.isPlaying("LabelDole"));
    EXPECT_FALSE(anim.isPlaying("LAbelDoleZnova"));
    EXPECT_TRUE(anim.play("LAbelDoleZnova"));
    EXPECT_EQ(anim.currentClip(), "LAbelDoleZnova");

    // Names are matched exactly: the odd capital is part of the name.
    EXPECT_FALSE(anim.play("LabelDoleZnova"));
    // A failed play leaves the current clip as it was, yet the attempt still enters the journal
    // with found set to false.
    EXPECT_EQ(anim.currentClip(), "LAbelDoleZnova");
    EXPECT_EQ(anim.countPlays("LabelDole"), 1);
    EXPECT_FALSE(anim.plays().back().found);
}

TEST_F(LegacyAnimationTest, ClipPlaysForItsLengthInGameTime) {
    engine.frame();
    anim.play("LabelDole");
    engine.runSeconds(0.4);
    EXPECT_TRUE(anim.isPlaying());
    engine.setTimeScale(0);  // a paused game holds the clip
    // 120 frames are 2 s of real time and only 0.1 s of the clip is left, so it would have ended
    // long ago if it ran in real time. Afterwards 0.4 + 0.2 s exceeds its 0.5 s.
    engine.runFrames(120);
    EXPECT_TRUE(anim.isPlaying());
    engine.setTimeScale(1);
    engine.runSeconds(0.2);
    EXPECT_FALSE(anim.isPlaying());
}

TEST(LegacyAnimation, KeyframedClipMovesTheObject) {
    Engine engine(quietEngine());
    GameObject& cam = engine.createObject("Main Camera");
    auto& anim = cam.addComponent<LegacyAnimation>();
    AnimationClip move{"MenuKamera", 2, WrapMode::Once, {}};
    move.keys.push_back({0, Vec3{0, 1, -10}, Quat::identity(), std::nullopt});
    move.keys.push_back({2, Vec3{4, 1, -6}, Quat::euler(0, 90, 0), std::nullopt});
    anim.addClip(move);
    engine.frame();

    anim.play("MenuKamera");
    // No frame has run since play(), so play() itself puts the object on the first key.
    EXPECT_EQ(cam.transform().localPosition(), (Vec3{0, 1, -10}));
    engine.runSeconds(1);
    // Halfway between the keys x is halfway from 0 to 4. One frame moves it by 4 / 2 / 60, about
    // 0.03, which the tolerance covers.
    EXPECT_NEAR(cam.transform().localPosition().x, 2, 0.05);
    engine.runSeconds(1.5);
    EXPECT_FALSE(anim.isPlaying());
    // 2.5 s have passed in a 2 s clip: the object stays on the last key and does not spring back.
    EXPECT_NEAR(cam.transform().localPosition().x, 4, 1e-4);
    EXPECT_NEAR(cam.transform().localEulerAngles().y, 90, 0.01);
}

}  // namespace
}  // namespace st::test
