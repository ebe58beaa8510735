/*
 * Pushes a VirtualJoystick from each of its sources (scripted deflection, keys, gamepad axes,
 * pointer and touches) and checks the two deflections it reads, the walker it moves and the start
 * and end events it sends. Input is set between frames and read by the stick during a frame, so a
 * test sets it, runs at least one frame and then looks. Deflections run from -1 to 1 and are
 * separate from the axis speeds, which decide how far the walker goes.
 */
#include "platform/kits/virtual_joystick.h"

#include <string>
#include <vector>

#include "kits_fixture.h"

namespace st::test {
namespace {

class JoystickTest : public KitsTest {
protected:
    void SetUp() override {
        floor();
        cc = &walker("spider", {0, 1.02f, 0});
        stick = &engine.createObject("Joystick").addComponent<VirtualJoystick>();
        stick->controller = *cc;
        stick->onMoveStart = [this] { events.push_back("start"); };
        stick->onMoveEnd = [this] { events.push_back("end"); };
        // Nothing is pushed yet, so this frame must leave the journal empty; later tests compare
        // the whole of it.
        engine.frame();
    }
    // The engine outlives this fixture's journal; its shutdown lets go of the stick.
    void TearDown() override { stick->onMoveStart = stick->onMoveEnd = nullptr; }

    CharacterController* cc = nullptr;
    VirtualJoystick* stick = nullptr;
    std::vector<std::string> events;
};

TEST_F(JoystickTest, ForwardAxisMovesAlongTheFacingAtItsSpeed) {
    stick->forward().speed = 5;
    stick->setScriptedDeflection(0.5f, 0);
    seconds(2);
    EXPECT_FLOAT_EQ(stick->forward().deflection(), 0.5f);
    Vec3 p = cc->transform().position();
    EXPECT_NEAR(p.z, 5.0f, 0.15f) << "half deflection at 5 units/s for 2 s";
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);

    stick->setScriptedDeflection(-1, 0);
    // Full back at 5 units/s for 1 s takes away the 5 units gained before, hence 0. The tolerance
    // is wider because the errors of both legs add up.
    seconds(1);
    EXPECT_NEAR(cc->transform().position().z, 0.0f, 0.2f) << "full back";
}

TEST_F(JoystickTest, TurningAxisTurnsAtItsSpeedInDegrees) {
    stick->turning().speed = 90;
    stick->setScriptedDeflection(0, 1);
    seconds(1);
    EXPECT_NEAR(yawOf(cc->transform()), 90.0f, 2.0f) << "turns right";
    stick->setScriptedDeflection(0, -0.5f);
    // Half deflection to the left: -0.5 * 90 degrees/s * 2 s = -90, which undoes the first turn.
    seconds(2);
    EXPECT_NEAR(yawOf(cc->transform()), 0.0f, 2.0f);
    EXPECT_EQ(cc->transform().position().z, 0.0f) << "turning alone does not move it";
}

TEST_F(JoystickTest, SpeedZeroHoldsTheCreatureWhileTheStickIsPushed) {
    stick->forward().speed = 0;
    stick->turning().speed = 0;
    stick->setScriptedDeflection(1, 1);
    seconds(1);
    // The speed scales the movement, not the reading: the walker stays put while the deflection
    // below is still 1.
    EXPECT_NEAR(cc->transform().position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(yawOf(cc->transform()), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(stick->forward().deflection(), 1);
}

TEST_F(JoystickTest, TellsMoveStartAndEndOncePerMovement) {
    // A start is due when both axes were at rest and one leaves it, an end when both are back at
    // 0. Changes in between add no event.
    stick->setScriptedDeflection(0.3f, 0);
    seconds(0.5);
    stick->setScriptedDeflection(1, 0.2f);  // still moving: no news
    seconds(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"start"}));
    stick->setScriptedDeflection(0, 0);
    seconds(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
    stick->setScriptedDeflection(0, -1);
    engine.frame();
    // The third entry comes from the turning axis alone, with forward at 0.
    EXPECT_EQ(events.size(), 3u) << "turning is movement too";
}

TEST_F(JoystickTest, KeyboardArrowsAndLetters) {
    struct Case {
        std::vector<Key> keys;
        float forward, turn;
    };
    // Arrows and letters give the same full deflection. Keys on different axes combine (W and D
    // give 1, 1), and opposite keys cancel out to 0.
    const Case cases[] = {
        {{Key::Up}, 1, 0},          {{Key::W}, 1, 0},   {{Key::Down}, -1, 0}, {{Key::S}, -1, 0},
        {{Key::Left}, 0, -1},       {{Key::A}, 0, -1},  {{Key::Right}, 0, 1}, {{Key::D}, 0, 1},
        {{Key::W, Key::D}, 1, 1},   {{Key::Up, Key::Down}, 0, 0},
    };
    for (const Case& c : cases) {
        for (Key k : c.keys) engine.input().press(k);
        engine.frame();
        EXPECT_FLOAT_EQ(stick->forward().deflection(), c.forward) << static_cast<int>(c.keys[0]);
        EXPECT_FLOAT_EQ(stick->turning().deflection(), c.turn) << static_cast<int>(c.keys[0]);
        // The release and the extra frame bring the stick back to rest, so that a case does not
        // inherit the keys of the one before.
        for (Key k : c.keys) engine.input().release(k);
        engine.frame();
        EXPECT_FALSE(stick->moving());
    }
}

TEST_F(JoystickTest, GamepadStickWithADeadZone) {
    // 0.05 falls inside the dead zone and reads as exactly 0, while -0.6 lies outside and comes
    // through unchanged, not rescaled by the zone's width.
    engine.input().setAxis(Axis::Vertical, 0.05f);
    engine.input().setAxis(Axis::Horizontal, -0.6f);
    engine.frame();
    EXPECT_EQ(stick->forward().deflection(), 0.0f);
    EXPECT_FLOAT_EQ(stick->turning().deflection(), -0.6f);
    engine.input().setAxis(Axis::Vertical, 2);
    engine.frame();
    EXPECT_FLOAT_EQ(stick->forward().deflection(), 1) << "clamped";
}

TEST_F(JoystickTest, DragOnThePad) {
    stick->pad = {100, 500, 200, 200};  // centre (200, 600), reach 100 px
    Input& in = engine.input();
    // The pad is x, y, width, height: 100 + 200 / 2 = 200 and 500 + 200 / 2 = 600. A press there
    // takes the stick but deflects nothing.
    in.pointerDown(200, 600);
    engine.frame();
    EXPECT_TRUE(stick->dragging());
    EXPECT_FALSE(stick->moving()) << "at the centre";

    // 50 px right of the centre over a reach of 100 gives 0.5 turning. Screen y grows downwards,
    // so 550 is 50 px above 600 and gives 0.5 forward.
    in.pointerMove(250, 550);  // right and up
    engine.frame();
    EXPECT_FLOAT_EQ(stick->forward().deflection(), 0.5f);
    EXPECT_FLOAT_EQ(stick->turning().deflection(), 0.5f);

    // 300 px up would be 3 times the reach; the reading stops at 1. The drag goes on although the
    // pointer has left the pad.
    in.pointerMove(200, 300);  // far above the pad: full forward
    engine.frame();
    EXPECT_FLOAT_EQ(stick->forward().deflection(), 1);
    EXPECT_FLOAT_EQ(stick->turning().deflection(), 0);

    in.pointerUp(200, 300);
    engine.frame();
    EXPECT_FALSE(stick->dragging());
    EXPECT_EQ(stick->forward().deflection(), 0.0f);
    // One start and one end for the whole drag, although the pointer moved twice.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));

    // The pad covers x from 100 to 300, so this press lies outside it. Where the press lands
    // decides, and moving afterwards does not take the stick.
    in.pointerDown(700, 300);  // a touch elsewhere on the screen is not the stick's
    in.pointerMove(720, 280);
    engine.frame();
    EXPECT_FALSE(stick->dragging());
    EXPECT_FALSE(stick->moving());
}

TEST_F(JoystickTest, FollowsTheFingerThatCameDownOnItWhileOthersComeAndGo) {
    stick->pad = {100, 500, 200, 200};  // centre (200, 600), reach 100 px
    Input& in = engine.input();
    // The first finger presses elsewhere (a button), the second takes the stick.
    in.touchDown(1, 900, 600);
    // A frame between the two touches makes finger 1 the earlier one, so the stick has to follow a
    // finger that was not the first on the screen.
    engine.frame();
    in.touchDown(2, 200, 600);
    engine.frame();
    EXPECT_TRUE(stick->dragging());
    in.touchMove(2, 200, 550);
    // Followed by mistake, this finger would give 0.5 turning, since 250 is 50 px right of the
    // centre. The check for 0 below tells the two apart.
    in.touchMove(1, 250, 550);  // the other finger wandering over the pad changes nothing
    engine.frame();
    EXPECT_FLOAT_EQ(stick->forward().deflection(), 0.5f);
    EXPECT_FLOAT_EQ(stick->turning().deflection(), 0);
    in.touchUp(1, 250, 550);
    engine.frame();
    EXPECT_TRUE(stick->dragging()) << "lifting the other finger lets the stick be";
    EXPECT_FLOAT_EQ(stick->forward().deflection(), 0.5f);
    in.touchUp(2, 200, 550);
    engine.frame();
    EXPECT_FALSE(stick->dragging());
    EXPECT_EQ(stick->forward().deflection(), 0.0f);

    // A first finger on the pad drags it as the pointer does.
    in.touchDown(3, 200, 600);
    engine.frame();
    // 100 px right of the centre is the full reach, so turning reads 1.
    in.touchMove(3, 300, 600);
    engine.frame();
    EXPECT_FLOAT_EQ(stick->turning().deflection(), 1);
}

TEST_F(JoystickTest, DefaultPadSitsInTheLowerLeftCorner) {
    // No pad is set here, so this is the default. With y growing downwards, the lower half of the
    // screen means y above half its height.
    ScreenRect r = stick->padRect();
    const EngineSettings& s = engine.settings();
    EXPECT_LT(r.x + r.width, s.screenWidth / 2.0f);
    EXPECT_GT(r.y, s.screenHeight / 2.0f);
    EXPECT_LE(r.y + r.height, static_cast<float>(s.screenHeight));
}

TEST_F(JoystickTest, LetsGoWhenSwitchedOff) {
    stick->setScriptedDeflection(1, 0);
    // The stick has to read the push in a frame first, or there would be no movement to end.
    engine.frame();
    stick->gameObject().setActive(false);
    // No frame runs after the switch: the end event and the zeroed deflection come from switching
    // off itself.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(stick->forward().deflection(), 0.0f);
}

TEST_F(JoystickTest, StandsWhileTimeStandsButStillReadsTheStick) {
    engine.setTimeScale(0);
    stick->setScriptedDeflection(1, 1);
    // Frames go on at time scale 0 but game time does not advance, so the input is read and the
    // walker gets no distance.
    engine.runFrames(20);
    EXPECT_TRUE(stick->moving());
    EXPECT_EQ(cc->transform().position().z, 0.0f);
}

}  // namespace
}  // namespace st::test
