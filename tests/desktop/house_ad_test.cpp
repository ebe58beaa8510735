// The desktop's house advertisement: readiness, what it draws, holding the
// game while it is up and resuming it as it was.
#include <gtest/gtest.h>

#include <memory>

#include "platform/desktop/house_ad_service.h"
#include "platform/engine/engine.h"
#include "platform/media/audio_system.h"
#include "platform/media/media.h"
#include "platform/store/address_opener.h"

namespace st {
namespace {

// Stands for the game: counts the presses it sees.
struct Player : Component {
    // Each counter rises in a frame that reports a fresh press, so a counter still at zero shows
    // that the advertisement kept that press from the game.
    int spaces = 0;
    int escapes = 0;
    int pointerPresses = 0;
    void update() override {
        if (engine().input().keyDown(Key::Space)) ++spaces;
        if (engine().input().keyDown(Key::Escape)) ++escapes;
        if (engine().input().pointer().wentDown) ++pointerPresses;
    }
};

class HouseAd : public ::testing::Test {
protected:
    // Sets up two cards whose store addresses end in the first letter of their titles, S and C, so
    // a recorded address tells which card was up. Log lines are kept because tests search them for
    // messages.
    HouseAd() {
        EngineConfig config;
        config.echoLog = false;
        config.keptLogLines = 1000;
        engine = std::make_unique<Engine>(std::move(config));
        audio = &installMedia(*engine);
        opener = &engine->addSystem(std::make_unique<RecordingAddressOpener>());
        HouseAdOptions options;
        for (const char* title : {"Shark Harbour", "Crab Beach"})
            options.cards.push_back({title, "A line about it.", Texture::makeSolid(title, Color::blue(), 16, 9),
                                     std::string("market://details?id=org.example.") + title[0]});
        ads = &engine->addSystem(std::make_unique<HouseAdService>(*engine, std::move(options)));
        player = &engine->createObject("Player").addComponent<Player>();
    }

    // Shows the advertisement the way the game asks: inside a frame.
    void showFromTheGame(std::function<void()> alsoThen = {}) {
        // Asks once from inside update, runs the extra step in the same frame after show() has
        // returned, then destroys itself so that later frames do not ask again.
        struct Asker : Component {
            std::function<void()> then;
            HouseAdService* ads = nullptr;
            void update() override {
                ads->show();
                // Calling an empty std::function throws, so the default argument has to be checked
                // for.
                if (then) then();
                engine().destroy(this);
            }
        };
        auto& asker = engine->createObject("Asker").addComponent<Asker>();
        asker.ads = ads;
        asker.then = std::move(alsoThen);
        engine->frame();
    }

    // Finds a visible control by its exact text and gives null when there is none, which lets
    // tests check for absence too. The pointer leads into the service's own list, so use it before
    // running another frame.
    const GuiControl* control(std::string_view text) const {
        for (const GuiControl& c : ads->gui().controls())
            if (c.text == text && c.visible()) return &c;
        return nullptr;
    }
    // Press and release are both sent before one frame runs, so a control has to answer a tap that
    // begins and ends within a single frame. The centre is read before that frame.
    void tap(const GuiControl& c) {
        Vec2 at = c.visibleRect().center();
        engine->input().pointerDown(at.x, at.y);
        engine->input().pointerUp(at.x, at.y);
        engine->frame();
    }

    // The engine owns the systems and objects behind the raw pointers below, so they are valid for
    // as long as it lives.
    std::unique_ptr<Engine> engine;
    AudioSystem* audio = nullptr;
    RecordingAddressOpener* opener = nullptr;
    HouseAdService* ads = nullptr;
    Player* player = nullptr;
};

TEST_F(HouseAd, ReadyOnlyAWhileAfterInitializingWithAGameIdentifier) {
    EXPECT_TRUE(ads->isSupported());
    EXPECT_FALSE(ads->isReady());
    ads->initialize("12345");  // not the service's form
    EXPECT_FALSE(ads->isInitialized());
    EXPECT_TRUE(engine->log().contains("not a game identifier"));
    ads->initialize("3591286");
    EXPECT_TRUE(ads->isInitialized());
    EXPECT_FALSE(ads->isReady());
    // 2.9 seconds is still too early and 3.1 in total is enough, which pins the wait to about
    // three seconds without depending on the exact frame.
    engine->runSeconds(2.9);
    EXPECT_FALSE(ads->isReady());
    ads->show();  // nothing ready: nothing happens
    EXPECT_FALSE(ads->showing());
    engine->runSeconds(0.2);
    EXPECT_TRUE(ads->isReady());
}

TEST_F(HouseAd, HoldsTheGameUntilClosedAndOffersTheCloseControlOnlyAfterAFewSeconds) {
    ads->initialize("3591286");
    engine->runSeconds(3.1);
    const double gameTime = engine->time().time;
    showFromTheGame();
    ASSERT_TRUE(ads->showing());
    EXPECT_EQ(ads->shownCard()->title, "Shark Harbour");
    EXPECT_FALSE(ads->isReady());
    EXPECT_TRUE(control("Shark Harbour"));
    EXPECT_TRUE(control(kHouseAdBadgeText));
    EXPECT_TRUE(control("Close in 5"));
    EXPECT_FALSE(control(kHouseAdCloseText));
    EXPECT_FLOAT_EQ(engine->timeScale(), 0);

    // The game sees no input and no time passes for it; Escape does not close yet.
    engine->input().tap(Key::Space);
    engine->input().tap(Key::Escape);
    engine->runFrames(2);
    // With the two frames before, about 4.03 seconds have passed, so less than one of the five is
    // left and the label rounds it up to 1. Sixty more frames take it past five.
    engine->runFrames(60 * 4);
    EXPECT_EQ(player->spaces, 0);
    EXPECT_EQ(player->escapes, 0);
    EXPECT_TRUE(ads->showing());
    EXPECT_TRUE(control("Close in 1"));
    // The asking frame itself still counted for the game, hence one sixtieth; the 242 frames after
    // it added nothing.
    EXPECT_NEAR(engine->time().time, gameTime + 1.0 / 60, 1e-6);

    engine->runFrames(60);
    const GuiControl* close = control(kHouseAdCloseText);
    ASSERT_TRUE(close);
    tap(*close);
    EXPECT_FALSE(ads->showing());
    EXPECT_FLOAT_EQ(engine->timeScale(), 1);
    EXPECT_EQ(player->pointerPresses, 0) << "the tap on the close control is the advertisement's";
    engine->input().tap(Key::Space);
    engine->frame();
    EXPECT_EQ(player->spaces, 1);
    // The asking frame accounts for one sixtieth, so passing one and a half proves that the clock
    // moved again after closing, with room for rounding.
    EXPECT_GT(engine->time().time, gameTime + 1.5 / 60);
    EXPECT_TRUE(engine->log().contains("video ad closed after"));
}

TEST_F(HouseAd, EscapeClosesOnceTheCloseControlIsOffered) {
    ads->initialize("3591286");
    engine->runSeconds(3.1);
    showFromTheGame();
    engine->runFrames(6 * 60);  // game time stands still: count real frames
    engine->input().tap(Key::Escape);
    engine->frame();
    EXPECT_FALSE(ads->showing());
    // Extra frames give an Escape that was merely delayed the chance to show up in the count.
    engine->runFrames(2);
    EXPECT_EQ(player->escapes, 0) << "the game never sees that Escape";
    EXPECT_FLOAT_EQ(engine->timeScale(), 1);
}

// The game resumes with the time scale it had, or the one it asked for while
// the advertisement was being put up or was up.
TEST_F(HouseAd, ResumesWithTheTimeScaleTheGameLastAskedFor) {
    // An empty optional means the game does not touch the scale at that moment. The value in after
    // is what must be in force once the card is closed.
    struct Case {
        const char* what;
        float before;
        std::optional<float> inTheAskingFrame;
        std::optional<float> whileUp;
        float after;
    };
    const Case cases[] = {
        {"running", 1, {}, {}, 1},
        {"slowed", 0.5f, {}, {}, 0.5f},
        {"paused right after asking (the first pause of a level)", 1, 0.0f, {}, 0},
        {"a new scene sets its scale while it is up", 0, {}, 1.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->setTimeScale(c.before);
        ads->initialize("3591286");
        // The last case waits at scale 0, left by the case before it and set again here, so the
        // service's countdown cannot depend on the game's clock.
        engine->runFrames(60 * 20);  // ready again after any earlier case
        ASSERT_TRUE(ads->isReady());
        showFromTheGame([&] {
            if (c.inTheAskingFrame) engine->setTimeScale(*c.inTheAskingFrame);
        });
        EXPECT_FLOAT_EQ(engine->timeScale(), 0);
        // A whole frame passes first, so a change made while the card is up comes clearly later
        // than one made in the asking frame.
        engine->frame();
        if (c.whileUp) engine->setTimeScale(*c.whileUp);
        engine->runFrames(6 * 60);
        // A scale asked for meanwhile, such as 1 in the last case, must not set the game going
        // under the card; it is kept for the moment of closing.
        EXPECT_FLOAT_EQ(engine->timeScale(), 0);
        ASSERT_TRUE(control(kHouseAdCloseText));
        tap(*control(kHouseAdCloseText));
        EXPECT_FALSE(ads->showing());
        EXPECT_FLOAT_EQ(engine->timeScale(), c.after);
        EXPECT_FALSE(engine->input().blocked());
    }
}

// The game's sounds are silent while the card is up and go on afterwards,
// unless the game had them paused already.
TEST_F(HouseAd, SilencesTheGameWhileUpAndGivesItsSoundBackAsItWas) {
    for (bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore ? "sound paused before" : "sound playing before");
        audio->setPaused(pausedBefore);
        ads->initialize("3591286");
        engine->runFrames(60 * 20);
        ASSERT_TRUE(ads->isReady());
        showFromTheGame();
        EXPECT_TRUE(audio->paused());
        engine->runFrames(6 * 60);
        EXPECT_TRUE(audio->paused());
        ASSERT_TRUE(control(kHouseAdCloseText));
        tap(*control(kHouseAdCloseText));
        EXPECT_FALSE(ads->showing());
        // Covers both directions: sound that was playing resumes, and sound the game had paused
        // stays paused.
        EXPECT_EQ(audio->paused(), pausedBefore);
    }
}

TEST_F(HouseAd, TheStoreButtonOpensTheGamesPageAndTheCardsTakeTurns) {
    ads->initialize("3591286");
    engine->runSeconds(3.1);
    showFromTheGame();
    engine->frame();
    ASSERT_TRUE(control(kHouseAdStoreText));
    tap(*control(kHouseAdStoreText));
    ASSERT_EQ(opener->opened().size(), 1u);
    EXPECT_EQ(opener->opened()[0], "market://details?id=org.example.S");
    // Opening the store page does not count as closing; the card stays until its close control is
    // tapped.
    EXPECT_TRUE(ads->showing());

    engine->runFrames(5 * 60);
    tap(*control(kHouseAdCloseText));
    // Four seconds outlast the three-second wait, so the second request finds an advertisement
    // ready and moves on to the next card.
    engine->runFrames(60 * 4);
    showFromTheGame();
    EXPECT_EQ(ads->shownCard()->title, "Crab Beach");
}

TEST(HouseAdWithoutCards, IsNeverReady) {
    EngineConfig config;
    config.echoLog = false;
    config.keptLogLines = 1000;
    Engine engine(std::move(config));
    auto& ads = engine.addSystem(std::make_unique<HouseAdService>(engine, HouseAdOptions{}));
    ads.initialize("3591286");
    // Ten seconds is well past the usual wait, so it is the empty card list that keeps the service
    // from being ready.
    engine.runSeconds(10);
    EXPECT_FALSE(ads.isReady());
}

}  // namespace
}  // namespace st
