/*
 * Feeds raw key, pointer, touch, text and axis events into an Input and checks the view it gives
 * frame by frame. Events go in first, then beginFrame() turns them into held states that last and
 * down or up edges that are gone a frame later, so the order of these calls matters. Blocking is a
 * mask over the queries: events keep updating the state beneath it, and the unblocked queries
 * still show it. Touches also drive the pointer through the first finger, and the device used last
 * is tracked across kinds of event.
 */
#include <gtest/gtest.h>

#include "platform/engine/input.h"

#include <functional>
#include <iterator>

namespace st {
namespace {

TEST(Input, DownHeldAndUpAreSeenOnTheirFrames) {
    Input in;
    in.press(Key::Space);
    in.beginFrame();
    EXPECT_TRUE(in.keyDown(Key::Space));
    EXPECT_TRUE(in.key(Key::Space));
    in.beginFrame();
    EXPECT_FALSE(in.keyDown(Key::Space));
    EXPECT_TRUE(in.key(Key::Space));
    in.release(Key::Space);
    in.beginFrame();
    EXPECT_TRUE(in.keyUp(Key::Space));
    EXPECT_FALSE(in.key(Key::Space));
}

// Neither key gets a release() here: the tap lets G go by itself on the next frame, while Escape
// stays held.
TEST(Input, BackKeyIsEscapeAndTapLastsOneFrame) {
    Input in;
    in.pressBackKey();
    in.tap(Key::G);
    in.beginFrame();
    EXPECT_TRUE(in.keyDown(Key::Escape));
    EXPECT_TRUE(in.keyDown(Key::G));
    in.beginFrame();
    EXPECT_TRUE(in.keyUp(Key::G));
    EXPECT_FALSE(in.key(Key::G));
    EXPECT_TRUE(in.key(Key::Escape));
}

TEST(Input, PointerAndText) {
    Input in;
    in.pointerDown(100, 50);
    in.typeText("ab");
    in.beginFrame();
    EXPECT_TRUE(in.pointer().wentDown);
    EXPECT_EQ(in.pointer().x, 100);
    EXPECT_EQ(in.textTyped(), "ab");
    in.pointerUp(110, 55);
    in.beginFrame();
    EXPECT_TRUE(in.pointer().wentUp);
    EXPECT_FALSE(in.pointer().held);
    EXPECT_EQ(in.textTyped(), "");
}

TEST(Input, BlockedInputIsHiddenFromTheGameButKeepsArriving) {
    Input in;
    in.press(Key::Space);
    in.setAxis(Axis::Vertical, 0.7f);
    in.beginFrame();
    // The block acts at once, with no beginFrame() in between: Space is held and the axis is at
    // 0.7, yet both read as idle.
    in.setBlocked(true);
    EXPECT_FALSE(in.key(Key::Space));
    EXPECT_FLOAT_EQ(in.axis(Axis::Vertical), 0);

    in.pressBackKey();
    in.pointerDown(30, 40);
    in.typeText("x");
    in.release(Key::Space);
    in.beginFrame();
    EXPECT_FALSE(in.keyDown(Key::Escape));
    EXPECT_FALSE(in.keyUp(Key::Space));
    EXPECT_FALSE(in.pointer().wentDown);
    EXPECT_FALSE(in.pointer().held);
    EXPECT_EQ(in.pointer().x, 30);  // the pointer is up, but where it really is
    EXPECT_EQ(in.textTyped(), "");
    // The blocker sees it all.
    EXPECT_TRUE(in.unblockedKeyDown(Key::Escape));
    EXPECT_TRUE(in.unblockedPointer().wentDown);

    in.setBlocked(false);
    in.beginFrame();
    // What happened meanwhile is settled: Space is up, Escape and the pointer
    // are held, without a fresh "went down".
    EXPECT_FALSE(in.key(Key::Space));
    EXPECT_TRUE(in.key(Key::Escape));
    EXPECT_FALSE(in.keyDown(Key::Escape));
    EXPECT_TRUE(in.pointer().held);
    EXPECT_FALSE(in.pointer().wentDown);
    // The axis was set before the block and not sent again, so 0.7 coming back shows that blocking
    // hides the value without resetting it.
    EXPECT_FLOAT_EQ(in.axis(Axis::Vertical), 0.7f);
}

}  // namespace
}  // namespace st

namespace st {
namespace {

TEST(Touches, EachFingerIsSeenAndOnlyTheFirstMovesThePointer) {
    Input in;
    in.touchDown(7, 100, 600);
    in.beginFrame();
    ASSERT_EQ(in.touches().size(), 1u);
    EXPECT_TRUE(in.touches()[0].wentDown);
    EXPECT_EQ(in.primaryTouch(), 7);
    EXPECT_TRUE(in.pointer().wentDown) << "the first finger is the pointer";
    EXPECT_FLOAT_EQ(in.pointer().x, 100);

    in.touchDown(9, 1100, 620);  // a second finger while the first still holds
    in.touchMove(7, 130, 580);
    in.beginFrame();
    ASSERT_EQ(in.touches().size(), 2u);
    EXPECT_FALSE(in.touches()[0].wentDown);
    EXPECT_TRUE(in.touches()[1].wentDown);
    EXPECT_FLOAT_EQ(in.touches()[1].x, 1100);
    EXPECT_FALSE(in.pointer().wentDown);
    EXPECT_FLOAT_EQ(in.pointer().x, 130) << "the pointer follows the first finger only";

    in.touchUp(9, 1100, 620);
    in.beginFrame();
    ASSERT_EQ(in.touches().size(), 2u) << "a lifted finger is seen going up for one frame";
    EXPECT_TRUE(in.touches()[1].wentUp);
    EXPECT_TRUE(in.pointer().held);
    in.beginFrame();
    EXPECT_EQ(in.touches().size(), 1u);

    // Finger 7 is the primary one, so lifting it gives the pointer's wentUp and turns
    // primaryTouch() to -1 in the same frame; its entry in touches() is gone one frame later.
    in.touchUp(7, 130, 580);
    in.touchMove(42, 1, 1);  // a finger never seen going down is ignored
    in.beginFrame();
    EXPECT_TRUE(in.pointer().wentUp);
    EXPECT_EQ(in.primaryTouch(), -1);
    in.beginFrame();
    EXPECT_TRUE(in.touches().empty());
}

TEST(Touches, ABlockedInputSeesNoFingers) {
    Input in;
    in.touchDown(1, 10, 10);
    in.setBlocked(true);
    in.beginFrame();
    EXPECT_TRUE(in.touches().empty());
    // Unblocking needs no new frame: beginFrame() took the finger in during the block, so it shows
    // at once.
    in.setBlocked(false);
    EXPECT_EQ(in.touches().size(), 1u);
}

TEST(LastDevice, FollowsWhatThePlayerLastUsed) {
    struct Step {
        std::function<void(Input&)> act;
        InputDevice expected;
    };
    // The steps share one Input and build on each other: the axis step expects Gamepad because the
    // step before it left that.
    const Step steps[] = {
        {[](Input&) {}, InputDevice::None},
        {[](Input& in) { in.press(Key::Space); }, InputDevice::Keyboard},
        {[](Input& in) { in.gamepadUsed(); }, InputDevice::Gamepad},
        {[](Input& in) { in.setAxis(Axis::Vertical, 1); }, InputDevice::Gamepad},  // axes alone say nothing
        {[](Input& in) { in.touchDown(3, 5, 5); }, InputDevice::Pointer},
        {[](Input& in) { in.gamepadUsed(); }, InputDevice::Gamepad},
        {[](Input& in) { in.pointerDown(5, 5); }, InputDevice::Pointer},
        // In one frame, the last event counts: a pad button is a key and then the pad.
        {[](Input& in) {
             // Enter alone would give Keyboard, as Space does in the second step; gamepadUsed()
             // has to come after it to win.
             in.press(Key::Enter);
             in.gamepadUsed();
         },
         InputDevice::Gamepad},
    };
    Input in;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act(in);
        in.beginFrame();
        EXPECT_EQ(in.lastDevice(), steps[i].expected) << "step " << i;
    }
}

}  // namespace
}  // namespace st
