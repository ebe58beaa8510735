/*
 * Plays through the creature's controller in the fixture's level: attack figures, pause, countdown
 * and clock, movement, the end of the level and the combo that turns points into the total.
 * Preferences act as the channel between the parts: the tests read the attack signal from one key,
 * drop building rewards into another and find the best score, experience and level stored at the
 * end. A combo opens with a reward, starts closing about 2 s later (posun) and is committed to
 * konecnySkore within the next second, so many waits below are chosen around these moments.
 */
#include "core/kozaskript.h"

#include <gtest/gtest.h>

#include "creature_fixture.h"
#include "platform/ads/interstitial_ads.h"

namespace st::test {
namespace {

using Creature = CreatureTest;

TEST_F(Creature, SpeciesFiguresComeFromTheObjectName) {
    build("Robot_Spider");
    EXPECT_FLOAT_EQ(rig.koza->dobaUtoku, 0.6f);
    EXPECT_FLOAT_EQ(rig.koza->rychlostUtoku, 13);
    EXPECT_EQ(rig.koza->nameDino, "Robot_Spider");
}

// The lookup is case-sensitive, so the lower-case name finds nothing and the defaults of 2.7 s and
// 10 remain.
TEST_F(Creature, UnknownNameKeepsTheConstructorFigures) {
    build("robot_spider");
    EXPECT_FLOAT_EQ(rig.koza->dobaUtoku, 2.7f);
    EXPECT_FLOAT_EQ(rig.koza->rychlostUtoku, 10);
}

TEST_F(Creature, CreationClearsTheLevelSignals) {
    build();
    EXPECT_EQ(readPref(engine->prefs(), keys::kSkoreDomy), 0);
    EXPECT_EQ(utokKey(), 0);
}

// The second press comes halfway through the 1.0 s attack. It must neither play another sound nor
// move the end, which would otherwise come at about 1.5 s.
TEST_F(Creature, SecondSpaceDuringAnAttackIsIgnored) {
    build("Tarantula");  // 1.0 s attack
    runSeconds(4);       // countdown over
    const double began = engine->time().time;
    engine->input().tap(Key::Space);
    engine->frame();
    ASSERT_TRUE(rig.koza->attackk);
    engine->frame();  // the lunge runs from the next frame on
    EXPECT_EQ(utokKey(), 2);
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 13);
    runSeconds(0.5);
    engine->input().tap(Key::Space);
    engine->frame();
    int attackSounds = rig.koza->utok->plays().size();
    EXPECT_EQ(attackSounds, 1);
    while (rig.koza->attackk) engine->frame();
    // The tolerance is 0.025 s, one and a half frames at 60 a second, because the end is only
    // noticed on a frame.
    EXPECT_NEAR(engine->time().time - began, 1.0, 1.5 / 60);
    EXPECT_EQ(utokKey(), 0);
    EXPECT_FLOAT_EQ(rig.joystick->forward().speed, 8.5f);
}

// Both keys act in the same frame: the pause sets the time scale to 0, and the attack still begins
// but cannot run out until the second Escape.
TEST_F(Creature, EscapeAndSpaceInOneFramePauseThenAttack) {
    build("Tarantula");
    runSeconds(4);
    engine->input().tap(Key::Escape);
    engine->input().tap(Key::Space);
    engine->frame();
    EXPECT_TRUE(rig.koza->pauzaBool);
    EXPECT_TRUE(rig.koza->attackk);
    EXPECT_FLOAT_EQ(engine->timeScale(), 0);
    EXPECT_TRUE(rig.pausePanel->activeSelf());
    EXPECT_FALSE(rig.attackButton->activeSelf());
    // Time stands still, so the attack waits for the resume.
    engine->runFrames(300);
    EXPECT_TRUE(rig.koza->attackk);
    engine->input().tap(Key::Escape);
    engine->frame();
    EXPECT_FALSE(rig.koza->pauzaBool);
    EXPECT_FLOAT_EQ(engine->timeScale(), 1);
    EXPECT_FALSE(rig.pausePanel->activeSelf());
    // Slightly more than the full 1.0 s, as none of the attack passed during the pause.
    runSeconds(1.1);
    EXPECT_FALSE(rig.koza->attackk);
}

// Counts the requests in place of showing anything.
class CountingAds : public InterstitialAds {
public:
    int shown = 0;
    void showInterstitialAd() override { ++shown; }
};

// Sets up the engine itself instead of calling build(), because the advertising object has to be
// in the scene before the creature is switched on.
TEST_F(Creature, FirstPauseAsksForOneAdvertisement) {
    EngineConfig config;
    config.echoLog = false;
    engine = std::make_unique<Engine>(std::move(config));
    writePref(engine->prefs(), keys::kSingle, 1);
    engine->sceneRegistry().add("level", [this](Scene& s) {
        s.createObject("Ads").addComponent<CountingAds>();
        buildScene(s, "Tarantula");
    });
    engine->loadScene("level");
    rig.creature->setActive(true);
    rig.koza = rig.creature->getComponent<kozaskript>();
    auto* ads = engine->findObjectOfType<CountingAds>();
    ASSERT_TRUE(ads);
    // pauza() toggles, so four calls make two pauses and two resumes. Only the first pause asks
    // for an advertisement, and the game ends up running.
    for (int i = 0; i < 4; ++i) rig.koza->pauza();
    EXPECT_EQ(ads->shown, 1);
    EXPECT_FALSE(rig.koza->pauzaBool);
}

// With no manager in the scene Reklamy stays empty; pausing must work without it and leave
// reklama2 unset.
TEST_F(Creature, PauseWithoutAdvertisingManagerStillPauses) {
    build();
    EXPECT_FALSE(rig.koza->Reklamy);
    rig.koza->pauza();
    EXPECT_FLOAT_EQ(engine->timeScale(), 0);
    EXPECT_FALSE(rig.koza->reklama2);
    rig.koza->pauza();
    EXPECT_FLOAT_EQ(engine->timeScale(), 1);
}

TEST_F(Creature, FastOnlyAboveSixTenthsDeflection) {
    build();
    runSeconds(4);  // the stick is hidden during the countdown
    struct Case {
        float deflection;
        int utok;
    };
    // The limit applies to the size of the deflection in either direction, and 0.6 itself is still
    // slow. The slow cases after -0.7 also show that the signal falls back to 0.
    for (Case c : {Case{0.6f, 0}, Case{0.61f, 1}, Case{-0.7f, 1}, Case{-0.6f, 0}, Case{0, 0}}) {
        rig.joystick->setScriptedDeflection(c.deflection, 0);
        runSeconds(0.3);
        EXPECT_EQ(utokKey(), c.utok) << c.deflection;
    }
}

// The countdown lasts 3 s, and only then do the attack button and the clock come on. The clock
// starts at 180 s: after another 1 + 113.5 s, 65.5 s are left, shown as "1:05" with two digits for
// the seconds.
TEST_F(Creature, CountdownThenClockFromThreeMinutes) {
    build();
    engine->frame();
    EXPECT_EQ(rig.countdownLabel->text(), "3");
    EXPECT_FALSE(rig.attackButton->activeSelf());
    runSeconds(1.05);
    EXPECT_EQ(rig.countdownLabel->text(), "2");
    runSeconds(1);
    EXPECT_EQ(rig.countdownLabel->text(), "1");
    EXPECT_FALSE(rig.koza->timerr);
    while (!rig.koza->timerr) engine->frame();
    EXPECT_NEAR(engine->time().time, 3.0, 1.5 / 60);
    EXPECT_FALSE(rig.countdownLabel->gameObject().activeSelf());
    EXPECT_TRUE(rig.attackButton->activeSelf());
    engine->frame();
    EXPECT_EQ(rig.clockLabel->text(), "3:00");
    runSeconds(1);
    EXPECT_EQ(rig.clockLabel->text(), "2:59");
    EXPECT_EQ(rig.totalLabel->text(), "0");
    runSeconds(113.5);
    EXPECT_EQ(rig.clockLabel->text(), "1:05");
    EXPECT_NEAR(rig.koza->timer, 65.5, 0.05);
}

// One run of the level end, starting from level 3; the gain is random, so the result is given as a
// range.
struct LevelEndCase {
    const char* name;
    float xpBefore;
    int levelAfter;  // from level 3
    float xpLow, xpHigh;  // the stored experience for gains of 0.100 to 0.499
};
// GoogleTest finds this by argument lookup and prints the case name in failures instead of raw
// bytes.
void PrintTo(const LevelEndCase& c, std::ostream* os) { *os << c.name; }

class LevelEnd : public CreatureTest, public ::testing::WithParamInterface<LevelEndCase> {};

// The preferences are set after build(), because the stored values are only compared and updated
// when the clock runs out.
TEST_P(LevelEnd, StoresBestExperienceAndLevelOnce) {
    const LevelEndCase c = GetParam();
    build();
    writePref(engine->prefs(), keys::kSkore, 50);
    writePref(engine->prefs(), keys::kXp, c.xpBefore);
    writePref(engine->prefs(), keys::kLevel, 3);
    rig.koza->konecnySkore = 120;
    // Countdown plus the whole clock, with 0.05 s to spare for the frame on which the end is
    // noticed.
    runSeconds(3.05 + 180);
    EXPECT_FALSE(rig.koza->timerr);
    EXPECT_LE(rig.koza->timer, 0);
    EXPECT_EQ(rig.clockLabel->text(), "0:00");
    EXPECT_EQ(readPref(engine->prefs(), keys::kSkore), 120);
    const float xp = readPref(engine->prefs(), keys::kXp);
    // The small margin absorbs float rounding in the sum.
    EXPECT_GE(xp, c.xpLow - 1e-5);
    EXPECT_LE(xp, c.xpHigh + 1e-5);
    EXPECT_EQ(readPref(engine->prefs(), keys::kLevel), c.levelAfter);
    EXPECT_TRUE(rig.gameOver->activeSelf());
    // Here 120 beats the stored 50, so the panel shows the new best.
    EXPECT_EQ(rig.gameOverLabel->text(), "SCORE 120");
    EXPECT_FALSE(rig.attackButton->activeSelf());
    // Runs once: later frames change nothing.
    runSeconds(2);
    EXPECT_FLOAT_EQ(readPref(engine->prefs(), keys::kXp), xp);
    EXPECT_EQ(readPref(engine->prefs(), keys::kLevel), c.levelAfter);
}

// From 0.2 the gain leads to 0.3 to 0.699 and the level stays 3. From 0.95 it leads to 1.05 to
// 1.449; the whole 1 becomes level 4 and 0.05 to 0.449 remains. The case names become part of the
// test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Experience, LevelEnd,
                         ::testing::Values(LevelEndCase{"StaysBelowOne", 0.2f, 3, 0.3f, 0.699f},
                                           LevelEndCase{"WrapsIntoTheNextLevel", 0.95f, 4, 0.05f, 0.449f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Creature, LowerLevelTotalKeepsTheStoredBest) {
    build();
    writePref(engine->prefs(), keys::kSkore, 900);
    rig.koza->konecnySkore = 120;
    runSeconds(3.05 + 180);
    EXPECT_EQ(readPref(engine->prefs(), keys::kSkore), 900);
    // The panel shows the stored best and not this level's 120.
    EXPECT_EQ(rig.gameOverLabel->text(), "SCORE 900");
}

// Steps sound every 0.3 s while the stick is held. The unchanged count after release shows that
// the repetition really stops.
TEST_F(Creature, JoystickMovesAndStepsWhileHeld) {
    build();
    runSeconds(4);
    const Vec3 from = rig.creature->transform().position();
    rig.joystick->setScriptedDeflection(1, 0);
    runSeconds(1);
    EXPECT_TRUE(rig.koza->hejbeSe);
    EXPECT_TRUE(rig.creature->getComponent<Animator>()->getBool("run"));
    EXPECT_GT(rig.creature->transform().position().z - from.z, 6);
    EXPECT_EQ(rig.koza->dupani->plays().size(), 3u);  // at 0.3, 0.6 and 0.9 s
    rig.joystick->setScriptedDeflection(0, 0);
    runSeconds(1);
    EXPECT_FALSE(rig.koza->hejbeSe);
    EXPECT_FALSE(rig.creature->getComponent<Animator>()->getBool("run"));
    EXPECT_EQ(rig.koza->dupani->plays().size(), 3u);
}

// The hop is a short first part of the attack: skokk is cleared while attackk is still set. The
// lunge covers duration times speed, 1.2 s at 15 units a second, or about 18 units.
TEST_F(Creature, AttackHopsAndLunges) {
    build("Black_Widow");  // 1.2 s at 15 units a second
    runSeconds(4);
    const Vec3 from = rig.creature->transform().position();
    rig.koza->attack();
    EXPECT_TRUE(rig.koza->skokk);
    EXPECT_TRUE(rig.creature->getComponent<Animator>()->isTriggerSet("attack"));
    float highest = from.y;
    for (int i = 0; i < 18; ++i) {
        engine->frame();
        // The highest point is collected over several frames, since the creature may already be
        // coming down when the loop ends.
        highest = std::max(highest, rig.creature->transform().position().y);
    }
    EXPECT_GT(highest, from.y + 0.01f) << "hop";
    runSeconds(0.25);
    EXPECT_FALSE(rig.koza->skokk);
    EXPECT_TRUE(rig.koza->attackk);
    runSeconds(0.7);
    EXPECT_FALSE(rig.koza->attackk);
    EXPECT_NEAR(rig.creature->transform().position().z - from.z, 15 * 1.2f, 1.5f);
}

// The reward arrives half a second before the end, so its combo is still open when the best score
// is stored. The later commit raises konecnySkore and its label but no longer reaches the
// preference.
TEST_F(Creature, ComboStillOpenAtTheEndRaisesOnlyTheLabel) {
    build();
    writePref(engine->prefs(), keys::kSkore, 0);
    runSeconds(3.05 + 179.5);
    writePref(engine->prefs(), keys::kSkoreDomy, 400);
    runSeconds(0.6);  // collected, and the level ends meanwhile
    EXPECT_FALSE(rig.koza->timerr);
    EXPECT_EQ(readPref(engine->prefs(), keys::kSkore), 0);
    EXPECT_EQ(rig.gameOverLabel->text(), "SCORE 0");
    runSeconds(3);
    EXPECT_GT(rig.koza->konecnySkore, 0);
    EXPECT_EQ(rig.totalLabel->text(), std::to_string(rig.koza->konecnySkore));
    EXPECT_EQ(readPref(engine->prefs(), keys::kSkore), 0);
}

// The creature's loop collects the amount from the preference and sets it back to 0, so that it is
// paid once. A random extra is added to the 400.
TEST_F(Creature, RewardCollectedByTheLoopOpensAndClosesACombo) {
    build();
    runSeconds(4);
    writePref(engine->prefs(), keys::kSkoreDomy, 400);
    runSeconds(0.3);
    EXPECT_EQ(readPref(engine->prefs(), keys::kSkoreDomy), 0);
    EXPECT_EQ(rig.koza->nasobek, 2);
    EXPECT_GE(rig.koza->aktualniSkore, 410);
    EXPECT_LE(rig.koza->aktualniSkore, 499);
    EXPECT_TRUE(rig.objDole->activeSelf());
    // The label shows multiplier and points separately; 445 points read "2X445" and are committed
    // as 890.
    EXPECT_EQ(rig.comboLabel->text(), "2X" + std::to_string(rig.koza->aktualniSkore));
    const int points = rig.koza->aktualniSkore;
    runSeconds(2);
    EXPECT_TRUE(rig.koza->posun);
    runSeconds(1);
    EXPECT_FALSE(rig.koza->posun);
    EXPECT_EQ(rig.koza->konecnySkore, 2 * points);
    EXPECT_EQ(rig.koza->nasobek, 1);
    EXPECT_EQ(rig.koza->aktualniSkore, 0);
    EXPECT_FALSE(rig.comboLabel->enabled());
}

TEST_F(Creature, RewardWhileClosingJoinsThatComboThenAnEmptyCloseCommitsZero) {
    build();
    runSeconds(4);
    rig.koza->PridatScoreDomy(100);
    runSeconds(2.2);
    ASSERT_TRUE(rig.koza->posun);
    rig.koza->PridatScoreDomy(100);  // joins the closing combo
    // Worked out before the commit resets both factors: with a multiplier of 3 and 275 points the
    // total becomes 825.
    const int committed = rig.koza->nasobek * rig.koza->aktualniSkore;
    EXPECT_EQ(rig.koza->nasobek, 3);
    runSeconds(1);
    EXPECT_EQ(rig.koza->konecnySkore, committed);
    // The fresh close from the second reward runs on an empty combo.
    runSeconds(2.2);
    // The second close multiplies an empty combo, 1 times 0, so the total must not change.
    EXPECT_EQ(rig.koza->konecnySkore, committed);
    EXPECT_EQ(rig.koza->nasobek, 1);
}

}  // namespace
}  // namespace st::test

namespace st::test {
namespace {

// In a room the countdown and clock never start, so both labels keep their scene texts. Each
// commit instead sends the new total as a "prenos" message to the creature's own components and
// writes it to the label.
TEST_F(Creature, InARoomEachCommitSendsTheNewTotalAndNoClockRuns) {
    build("Tarantula", 0);
    std::vector<int> sent;
    rig.creature->getComponent<Animator>()->onMessage("prenos", [&](const MessageArgs& a) {
        sent.push_back(messageArg<int>(a, 0));
    });
    runSeconds(4);
    EXPECT_FALSE(rig.koza->timerr);
    EXPECT_EQ(rig.totalLabel->text(), "scene text");
    rig.koza->PridatScoreDomy(100);
    runSeconds(3.1);
    // Exactly one message for one commit; the ASSERT also protects the indexing below.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], rig.koza->konecnySkore);
    EXPECT_GT(sent[0], 0);
    EXPECT_EQ(rig.totalLabel->text(), std::to_string(sent[0]));
    EXPECT_EQ(rig.countdownLabel->text(), "3");
}

}  // namespace
}  // namespace st::test
