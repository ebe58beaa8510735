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

}  // namespace
}  // namespace st
