// Keyboard, gamepad and mouse events reach the engine's input as the game reads it.
#include <gtest/gtest.h>

#include "platform/desktop/key_mapping.h"
#include "platform/desktop/sdl_input.h"
#include "platform/desktop/steering_axes.h"

namespace st {
namespace {

// Several codes may lead to one key: Escape and the back key, or the two Enter keys. Codes the
// game has no use for must give an empty result rather than some default key.
TEST(KeyMapping, GameKeysFromTheKeyboard) {
    struct Case {
        SDL_Keycode code;
        Key key;
    } cases[] = {
        {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape}, {SDLK_SPACE, Key::Space}, {SDLK_TAB, Key::Tab},
        {SDLK_p, Key::P},           {SDLK_g, Key::G},            {SDLK_RETURN, Key::Enter}, {SDLK_KP_ENTER, Key::Enter},
        {SDLK_BACKSPACE, Key::Backspace}, {SDLK_UP, Key::Up},   {SDLK_LEFT, Key::Left},   {SDLK_w, Key::W},
        {SDLK_a, Key::A},           {SDLK_s, Key::S},            {SDLK_d, Key::D},         {SDLK_F11, Key::F11},
    };
    for (const Case& c : cases) {
        auto key = keyForKeycode(c.code);
        // Has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(key.has_value()) << SDL_GetKeyName(c.code);
        EXPECT_EQ(*key, c.key) << SDL_GetKeyName(c.code);
    }
    for (SDL_Keycode other : {SDLK_q, SDLK_1, SDLK_LSHIFT, SDLK_F1}) EXPECT_FALSE(keyForKeycode(other).has_value());
}

// B and Back both mean Escape, and a button without a role, such as X, gives no key.
TEST(KeyMapping, GamepadButtons) {
    EXPECT_EQ(keyForGamepadButton(SDL_CONTROLLER_BUTTON_A), Key::Space);
    EXPECT_EQ(keyForGamepadButton(SDL_CONTROLLER_BUTTON_B), Key::Escape);
    EXPECT_EQ(keyForGamepadButton(SDL_CONTROLLER_BUTTON_BACK), Key::Escape);
    EXPECT_EQ(keyForGamepadButton(SDL_CONTROLLER_BUTTON_START), Key::Tab);
    EXPECT_EQ(keyForGamepadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Key::Right);
    EXPECT_FALSE(keyForGamepadButton(SDL_CONTROLLER_BUTTON_X).has_value());
}

TEST(SteeringAxes, KeysGiveFullDeflectionAndOppositesCancel) {
    SteeringAxes s;
    s.setKey(Key::W, true);
    s.setKey(Key::Right, true);
    EXPECT_FLOAT_EQ(s.vertical(), 1);
    EXPECT_FLOAT_EQ(s.horizontal(), 1);
    // Right counts +1 and A counts -1, so holding both sums to 0.
    s.setKey(Key::A, true);  // left against right
    EXPECT_FLOAT_EQ(s.horizontal(), 0);
    // W has to be let go first; held together with Down it would cancel to 0 instead of giving -1.
    s.setKey(Key::W, false);
    s.setKey(Key::Down, true);
    EXPECT_FLOAT_EQ(s.vertical(), -1);
    s.setKey(Key::Space, true);  // not a direction
    // Right, A and Down are still held here, so this checks that the held keys are forgotten
    // without a release for each.
    s.releaseAll();
    EXPECT_FLOAT_EQ(s.horizontal(), 0);
    EXPECT_FLOAT_EQ(s.vertical(), 0);
}

TEST(SteeringAxes, StickHasADeadZoneAndPointsUpAsForward) {
    SteeringAxes s;
    struct Case {
        float raw, expected;
    } cases[] = {{0.1f, 0}, {0.2f, 0}, {0.6f, 0.5f}, {1.0f, 1}, {-1.0f, -1}, {-1.2f, -1}};
    for (const Case& c : cases) {
        s.setStickX(c.raw);
        EXPECT_NEAR(s.horizontal(), c.expected, 1e-5) << c.raw;
        s.setStickY(c.raw);  // pads report down as positive
        // The vertical axis flips the sign so that forward is positive: a raw 0.6 gives -0.5.
        EXPECT_NEAR(s.vertical(), -c.expected, 1e-5) << c.raw;
    }
}

// On the horizontal axis the key replaces the stick instead of adding to it, as +1 and -1 would
// make 0. The vertical axis has no key held, so the stick's -1 still comes through as +1.
TEST(SteeringAxes, AHeldKeyWinsOverTheStickOnItsAxisOnly) {
    SteeringAxes s;
    s.setStickX(1);
    s.setStickY(-1);
    s.setKey(Key::Left, true);
    EXPECT_FLOAT_EQ(s.horizontal(), -1);
    EXPECT_FLOAT_EQ(s.vertical(), 1);
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode code, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event padButton(Uint32 type, SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.button = static_cast<Uint8>(b);
    return e;
}

// The position is in window coordinates; the two factors given to handle() turn it into drawable
// pixels.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

TEST(SdlInput, KeysGoDownOnceAndRepeatsAreIgnored) {
    SdlInput devices;
    Input input;
    devices.handle(keyEvent(SDL_KEYDOWN, SDLK_SPACE), input, 1, 1);
    // Key and pointer events show up in the queries once beginFrame has run, so each step of these
    // tests sends its events first and then starts a frame.
    input.beginFrame();
    EXPECT_TRUE(input.keyDown(Key::Space));
    EXPECT_TRUE(input.key(Key::Space));
    devices.handle(keyEvent(SDL_KEYDOWN, SDLK_SPACE, true), input, 1, 1);
    input.beginFrame();
    // An automatic repeat leaves the key held but must not count as a new press, or holding Space
    // would trigger its action again and again.
    EXPECT_FALSE(input.keyDown(Key::Space));
    EXPECT_TRUE(input.key(Key::Space));
    devices.handle(keyEvent(SDL_KEYUP, SDLK_SPACE), input, 1, 1);
    input.beginFrame();
    EXPECT_TRUE(input.keyUp(Key::Space));
    EXPECT_FALSE(input.key(Key::Space));
}

TEST(SdlInput, TheBackKeyIsEscape) {
    SdlInput devices;
    Input input;
    devices.handle(keyEvent(SDL_KEYDOWN, SDLK_AC_BACK), input, 1, 1);
    input.beginFrame();
    EXPECT_TRUE(input.keyDown(Key::Escape));
}

// The Space bar and the A button both lead to Key::Space, so the device layer has to remember
// which sources hold it. The key goes up when the last of them lets go.
TEST(SdlInput, AKeyHeldOnKeyboardAndPadStaysDownUntilBothLetGo) {
    SdlInput devices;
    Input input;
    devices.handle(keyEvent(SDL_KEYDOWN, SDLK_SPACE), input, 1, 1);
    devices.handle(padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), input, 1, 1);
    input.beginFrame();
    devices.handle(keyEvent(SDL_KEYUP, SDLK_SPACE), input, 1, 1);
    input.beginFrame();
    EXPECT_TRUE(input.key(Key::Space));
    devices.handle(padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), input, 1, 1);
    input.beginFrame();
    EXPECT_FALSE(input.key(Key::Space));
    EXPECT_TRUE(input.keyUp(Key::Space));
}

TEST(SdlInput, DirectionKeysAndTheStickSteerTheAxes) {
    SdlInput devices;
    Input input;
    devices.handle(keyEvent(SDL_KEYDOWN, SDLK_w), input, 1, 1);
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // The lowest 16-bit value is one further from zero than the highest, yet it must come out as
    // exactly -1.
    stick.caxis.value = -32768;
    devices.handle(stick, input, 1, 1);
    // handle() records the device state and applyAxes() writes it to the input, so an axis is
    // checked after this call.
    devices.applyAxes(input);
    EXPECT_FLOAT_EQ(input.axis(Axis::Vertical), 1);
    EXPECT_FLOAT_EQ(input.axis(Axis::Horizontal), -1);
    input.beginFrame();
    EXPECT_TRUE(input.key(Key::W));  // still a key of its own
}

TEST(SdlInput, AStickInsideItsDeadZoneLeavesAnotherSourcesAxesAlone) {
    SdlInput devices;
    Input input;
    input.setAxis(Axis::Vertical, 0.7f);
    SDL_Event stick{};
    stick.type = SDL_CONTROLLERAXISMOTION;
    stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    stick.caxis.value = 3000;  // a resting pad's jitter
    devices.handle(stick, input, 1, 1);
    devices.applyAxes(input);
    // 3000 of 32767 is about 0.09, inside the 0.2 dead zone, so applyAxes must leave the value
    // alone instead of writing 0 over it. A full deflection does take the axis over.
    EXPECT_FLOAT_EQ(input.axis(Axis::Vertical), 0.7f);
    stick.caxis.value = 32767;  // pulled back all the way
    devices.handle(stick, input, 1, 1);
    devices.applyAxes(input);
    EXPECT_FLOAT_EQ(input.axis(Axis::Vertical), -1);
}

TEST(SdlInput, TheLeftMouseButtonIsATouchInDrawablePixels) {
    SdlInput devices;
    Input input;
    devices.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50), input, 2, 2);
    input.beginFrame();
    EXPECT_TRUE(input.pointer().wentDown);
    // Window position 100, 50 times the factor 2 in both directions.
    EXPECT_FLOAT_EQ(input.pointer().x, 200);
    EXPECT_FLOAT_EQ(input.pointer().y, 100);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 110;
    move.motion.y = 60;
    devices.handle(move, input, 2, 2);
    devices.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 110, 60, SDL_BUTTON_RIGHT), input, 2, 2);
    input.beginFrame();
    EXPECT_TRUE(input.pointer().held);
    // The right button pressed during the drag must not start a second touch, while the move still
    // takes x to 110 * 2 = 220.
    EXPECT_FALSE(input.pointer().wentDown);
    EXPECT_FLOAT_EQ(input.pointer().x, 220);
    devices.handle(mouseButton(SDL_MOUSEBUTTONUP, 110, 60), input, 2, 2);
    input.beginFrame();
    EXPECT_TRUE(input.pointer().wentUp);
    EXPECT_FALSE(input.pointer().held);
}

TEST(SdlInput, TypedTextArrives) {
    SdlInput devices;
    Input input;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed array of UTF-8 bytes. The Cyrillic letters take two bytes each,
    // so this also shows that text arrives whole and not byte by byte as keys.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "Паук");
    devices.handle(text, input, 1, 1);
    input.beginFrame();
    EXPECT_EQ(input.textTyped(), "Паук");
}

TEST(SdlInput, LosingFocusLetsGoOfEverything) {
    SdlInput devices;
    Input input;
    devices.handle(keyEvent(SDL_KEYDOWN, SDLK_d), input, 1, 1);
    devices.handle(keyEvent(SDL_KEYDOWN, SDLK_SPACE), input, 1, 1);
    devices.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5), input, 1, 1);
    input.beginFrame();
    // Key and button releases may go to another window once focus is lost, so whatever is held has
    // to be let go here without waiting for them.
    devices.releaseAll(input);
    devices.applyAxes(input);
    input.beginFrame();
    EXPECT_FALSE(input.key(Key::D));
    EXPECT_FALSE(input.key(Key::Space));
    EXPECT_FALSE(input.pointer().held);
    EXPECT_FLOAT_EQ(input.axis(Axis::Horizontal), 0);
    // A key pressed again afterwards goes down normally.
    devices.handle(keyEvent(SDL_KEYDOWN, SDLK_SPACE), input, 1, 1);
    input.beginFrame();
    // Would fail if the record of held sources survived releaseAll, since Space would then seem to
    // be down already.
    EXPECT_TRUE(input.keyDown(Key::Space));
}

TEST(SdlInput, OtherEventsAreNotOurs) {
    SdlInput devices;
    Input input;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // False tells the caller that the event was not used, leaving window and quit events for it to
    // deal with.
    EXPECT_FALSE(devices.handle(e, input, 1, 1));
    e.type = SDL_QUIT;
    EXPECT_FALSE(devices.handle(e, input, 1, 1));
}

}  // namespace
}  // namespace st
