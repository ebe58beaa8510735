#include <gtest/gtest.h>

#include "platform/engine/input.h"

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
    EXPECT_FLOAT_EQ(in.axis(Axis::Vertical), 0.7f);
}

}  // namespace
}  // namespace st
