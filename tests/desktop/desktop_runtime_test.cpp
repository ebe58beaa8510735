// The desktop runtime around the engine: window events, screen requests,
// screenshots in the user's folder, and sound reaching the mixer.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <fstream>

#include "desktop_fixture.h"
#include "platform/engine/screen.h"
#include "platform/media/audio_source.h"
#include "platform/media/audio_synth.h"
#include "platform/media/audio_system.h"
#include "platform/prefs/preference_store.h"

namespace st {
namespace {

// Feeds the runtime through SDL's own event queue. A pushed event has no effect until
// engine->frame() or pumpEvents reads the queue, so the tests run one of them before looking at
// the result.
class Runtime : public test::DesktopFixture {
protected:
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The event carries the id of the runtime's window, as a real one would; the zeroed rest keeps
    // stray values out of the fields the tests don't set.
    SDL_Event windowEvent(SDL_WindowEventID what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = static_cast<Uint8>(what);
        e.window.windowID = desktop->window().id();
        return e;
    }
    SDL_Event key(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.windowID = desktop->window().id();
        return e;
    }
};

TEST_F(Runtime, TheEngineFindsTheScreenAndItsModes) {
    Screen* screen = engine->findSystem<Screen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_FALSE(screen->resolutions().empty());
    for (const Resolution& r : screen->resolutions()) {
        EXPECT_GT(r.width, 0);
        EXPECT_GT(r.height, 0);
    }
    EXPECT_TRUE(screen->neverSleep());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    // Opening the window also fills in the engine's settings, so game code can read the size
    // without asking SDL.
    EXPECT_EQ(engine->settings().screenWidth, kWidth);
    EXPECT_EQ(engine->settings().screenHeight, kHeight);
}

TEST_F(Runtime, ClosingTheWindowQuits) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    engine->frame();
    EXPECT_TRUE(engine->quitRequested());
}

TEST_F(Runtime, KeysPressedBetweenFramesArriveInTheNextFrame) {
    engine->frame();
    push(key(SDL_KEYDOWN, SDLK_g));
    // Reads the queue outside a frame. The press has to be kept until the next frame, where
    // keyDown reports it.
    desktop->system()->pumpEvents(*engine);
    engine->frame();
    EXPECT_TRUE(engine->input().keyDown(Key::G));
}

TEST_F(Runtime, AnAxisAScriptSetsHoldsUntilAKeyMovesIt) {
    engine->frame();
    engine->input().setAxis(Axis::Horizontal, -0.5f);  // an input script's `axis` line, between frames
    // Several frames, because devices at rest that reported zero on each poll would overwrite the
    // script's value.
    for (int i = 0; i < 3; ++i) engine->frame();
    EXPECT_FLOAT_EQ(engine->input().axis(Axis::Horizontal), -0.5f) << "the devices at rest took it back";
    push(key(SDL_KEYDOWN, SDLK_d));
    engine->frame();
    EXPECT_FLOAT_EQ(engine->input().axis(Axis::Horizontal), 1);
    // Once a key has moved the axis, letting go returns it to 0 and not to the script's -0.5.
    push(key(SDL_KEYUP, SDLK_d));
    engine->frame();
    EXPECT_FLOAT_EQ(engine->input().axis(Axis::Horizontal), 0);
}

TEST_F(Runtime, F11SwitchesFullScreen) {
    push(key(SDL_KEYDOWN, SDLK_F11));
    engine->frame();  // read at the end of this frame, carried out at the end of the next
    engine->frame();
    EXPECT_TRUE(engine->findSystem<Screen>()->fullScreen());
}

TEST_F(Runtime, LosingFocusWritesThePreferencesOutAndLetsGoOfKeys) {
    push(key(SDL_KEYDOWN, SDLK_SPACE));
    engine->frame();
    engine->frame();
    ASSERT_TRUE(engine->input().key(Key::Space));
    engine->prefs().setInt("skore", 1234);  // between frames, so only the pause can write it
    push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    // Pumping without a frame shows that handling the focus event itself writes the preferences,
    // with no end of frame to help.
    desktop->system()->pumpEvents(*engine);
    // A second store on the same file sees what was written out, not what the engine's store still
    // holds in memory.
    auto other = openPreferenceStore((dir() / "prefs.sqlite").string());
    EXPECT_EQ(other->getInt("skore"), 1234);
    // No key-up was pushed: a window without focus may not be told of the release, so losing focus
    // has to let go of the key or Space would stay held.
    engine->frame();
    EXPECT_FALSE(engine->input().key(Key::Space));
}

TEST_F(Runtime, AWindowedResolutionResizesTheWindowAtTheEndOfTheFrame) {
    Screen& screen = *engine->findSystem<Screen>();
    screen.setResolution(400, 300, false);
    // The request waits for the end of the frame, so code later in the same frame still sees the
    // old size.
    EXPECT_EQ(engine->settings().screenWidth, kWidth);
    engine->frame();
    int w = 0, h = 0;
    SDL_GetWindowSize(desktop->window().sdl(), &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    EXPECT_FALSE(screen.fullScreen());
}

TEST_F(Runtime, FullScreenAndBackRestoresTheWindowSize) {
    Screen& screen = *engine->findSystem<Screen>();
    screen.setFullScreen(true);
    EXPECT_FALSE(screen.fullScreen());  // until the frame ends
    engine->frame();
    EXPECT_TRUE(screen.fullScreen());
    EXPECT_TRUE(engine->settings().fullScreen);
    screen.setFullScreen(false);
    engine->frame();
    EXPECT_FALSE(screen.fullScreen());
    int w = 0, h = 0;
    // Leaving full screen brings back the 320 x 200 window and not the display's size.
    SDL_GetWindowSize(desktop->window().sdl(), &w, &h);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
}

TEST_F(Runtime, ScreenshotsGoToThePicturesFolderUnderTheirName) {
    Screen& screen = *engine->findSystem<Screen>();
    // Two requests in one frame must both be kept and both be saved. The fixture points the
    // pictures folder at its temporary directory, and the files land in a subfolder of it.
    screen.captureScreenshot("screen1.png");
    screen.captureScreenshot("screen2.png");
    engine->frame();
    for (const char* name : {"screen1.png", "screen2.png"}) {
        auto p = test::readPng((dir() / "spidertown" / name).string());
        ASSERT_TRUE(p.has_value()) << name;
        EXPECT_EQ(p->width, kWidth);
        EXPECT_EQ(p->height, kHeight);
    }
    // Asked once, saved once.
    std::filesystem::remove(dir() / "spidertown" / "screen1.png");
    // A request left in the queue would write the deleted file again in this frame.
    engine->frame();
    EXPECT_FALSE(std::filesystem::exists(dir() / "spidertown" / "screen1.png"));
}

TEST_F(Runtime, AScreenshotThatCannotBeWrittenIsLogged) {
    std::filesystem::create_directories(dir() / "spidertown");
    // A plain file takes the name the screenshot needs as a folder, so the save fails without
    // relying on folder permissions.
    std::ofstream(dir() / "spidertown" / "taken") << "a file, not a folder";
    engine->findSystem<Screen>()->captureScreenshot("taken/screen1.png");
    engine->frame();
    bool logged = false;
    // The failure reaches the player as a log line and the frame still completes. The fixture
    // keeps 1000 log lines so that this one can be found.
    for (const auto& line : engine->log().lines())
        if (line.level == LogLevel::Error && line.text.find("screenshot not saved") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(Runtime, SoundsReachTheMixerAtTheListenerVolume) {
    SdlAudioOutput* out = desktop->audio();
    ASSERT_NE(out, nullptr);
    if (!out->open()) GTEST_SKIP() << "no sound device, not even SDL's dummy one";
    GameObject& o = engine->createObject("Speaker");
    AudioSource& source = o.addComponent<AudioSource>();
    source.clip = synth::tone("beep", 440, 5);
    // The looping tone keeps its voice until it is stopped, so it cannot run out between the steps
    // below.
    source.loop = true;
    engine->frame();
    source.play();
    source.playOneShot(synth::hit("knock"));
    // play and playOneShot take a voice each, although both come from one source.
    EXPECT_EQ(out->mixer().voiceCount(), 2u);
    findAudio(*engine)->setListenerVolume(0);
    // Filled with ones, so the zeros checked below must have been written by the mixer.
    std::vector<float> samples(256 * 2, 1.f);
    out->mixer().mix(samples.data(), 256);
    for (float s : samples) EXPECT_FLOAT_EQ(s, 0);
    source.stop();
    o.setActive(false);  // a switched-off source stops its one-shots too
    EXPECT_EQ(out->mixer().voiceCount(), 0u);
}

}  // namespace
}  // namespace st
