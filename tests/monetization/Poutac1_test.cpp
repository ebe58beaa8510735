/*
 * Checks which of six game panels appears after a scene loads, what is stored for the next load
 * and when the panel goes away. A test whose outcome hangs on the panel's random draw first
 * searches for a seed that gives it and makes a new engine from that seed. Scenes are registered
 * and stored keys written on that engine before the load, because the component acts on them as it
 * starts.
 */
#include "monetization/Poutac1.h"

#include "platform/engine/random.h"
#include "promotion_fixture.h"
#include "settings/build_settings.h"

namespace st::test {
namespace {

// The engine's first two draws, the ones the panel makes at its start.
struct FirstDraws {
    int pick;  // 0..5, in mode 0
    int coin;  // 0 or 1, in mode 1
};
// Each value comes from its own generator, because the stored mode decides which of the two ranges
// the panel's first draw uses. Taking both from one generator would make the coin a second draw.
FirstDraws firstDraws(std::uint64_t seed) {
    Random a(seed), b(seed);
    return {a.range(0, 6), b.range(0, 2)};
}
// A seed whose first draws are as wanted.
template <class Wanted>
std::uint64_t seedWhere(Wanted wanted) {
    // Tries 1, 2, 3 and so on without an upper limit, so a condition that no draw can meet, such
    // as a pick of 6, would never return.
    for (std::uint64_t seed = 1;; ++seed)
        if (wanted(firstDraws(seed))) return seed;
}

class SixGamePanel : public Promotion {
protected:
    void build(bool reset = false) {
        for (const char* scene : {"menu", "loading", "Hra"})
            addScene<Poutac1>(scene, Poutac1::kGames, [reset](Poutac1& p, std::vector<Ref<GameObject>>& list) {
                p.poutac = list;
                p.reset = reset;
            });
    }
    // A new engine has no registered scenes, so build has to follow it. A test sets its keys after
    // this call, on the engine that will load them.
    void withSeed(std::uint64_t seed) {
        makeEngine(seed);
        build();
    }
    Poutac1* panel() const { return holder() ? holder()->getComponent<Poutac1>() : nullptr; }
};

TEST_F(SixGamePanel, FirstShowIsDrawnAtRandomAndHidesAfterFiveSeconds) {
    const std::uint64_t seed = seedWhere([](const FirstDraws& d) { return d.pick == 4; });
    withSeed(seed);
    load("menu");
    EXPECT_EQ(visiblePanel(), 4);
    EXPECT_EQ(pref(keys::kIndex), 4);
    EXPECT_TRUE(engine->log().contains("case"));
    engine->runSeconds(1.1);
    EXPECT_EQ(pref(keys::kPoutac), 1);
    // 1.1 and 3.8 make 4.9 seconds, just short of the five; the next 0.2 passes them at 5.1.
    engine->runSeconds(3.8);
    EXPECT_EQ(visiblePanel(), 4);
    engine->runSeconds(0.2);
    EXPECT_EQ(visiblePanel(), -1);
}

TEST_F(SixGamePanel, InTurnsModeShowsTheNextGameOrStaysAwayOnACoinToss) {
    struct Case {
        int coin;
        int storedIndex;
        int shown;  // -1: hidden
    };
    // With coin 1 the stored index moves on by one, from 2 to 3, and wraps from 5 to 0. With coin
    // 0 the panel hides and the stored index stays 2.
    const Case cases[] = {{1, 2, 3}, {1, 5, 0}, {0, 2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coin);
        SCOPED_TRACE(c.storedIndex);
        withSeed(seedWhere([&](const FirstDraws& d) { return d.coin == c.coin; }));
        set(keys::kPoutac, 1);
        set(keys::kIndex, c.storedIndex);
        load("menu");
        EXPECT_EQ(visiblePanel(), c.shown);
        EXPECT_EQ(pref(keys::kIndex), c.shown >= 0 ? c.shown : c.storedIndex);
    }
}

TEST_F(SixGamePanel, TheOnlyOpenedGameIsSteppedOver) {
    withSeed(seedWhere([](const FirstDraws& d) { return d.pick == 2; }));
    opened({2});
    load("menu");
    EXPECT_EQ(visiblePanel(), 3);
    EXPECT_EQ(pref(keys::kIndex), 3);
    EXPECT_TRUE(engine->log().contains("vypnout2"));
    EXPECT_TRUE(engine->log().contains("zoo")) << "game 4 has its own line";
}

TEST_F(SixGamePanel, TheOnlyGameLeftIsShownWithoutStoringIt) {
    withSeed(seedWhere([](const FirstDraws& d) { return d.pick == 1; }));
    opened({0, 1, 2, 3, 5});
    load("menu");
    EXPECT_EQ(visiblePanel(), 4);
    EXPECT_EQ(pref(keys::kIndex), 1);
}

TEST_F(SixGamePanel, WithTwoToFourOpenedTheDrawStandsEvenOnAnOpenedGame) {
    withSeed(seedWhere([](const FirstDraws& d) { return d.pick == 1; }));
    opened({1, 3});
    load("menu");
    EXPECT_EQ(visiblePanel(), 1);
}

TEST_F(SixGamePanel, EveryGameOpenedSwitchesItOff) {
    build();
    opened({0, 1, 2, 3, 4, 5});
    load("menu");
    EXPECT_FALSE(holder()->activeSelf());
    EXPECT_EQ(visiblePanel(), -1);
    EXPECT_EQ(engine->log().count("vypnuto"), 1);
}

TEST_F(SixGamePanel, InTheLoadingSceneItOnlyResetsTheModeAndDrawsTheNextIndex) {
    const std::uint64_t seed = seedWhere([](const FirstDraws& d) { return d.pick == 5; });
    withSeed(seed);
    set(keys::kPoutac, 1);
    // Mode 1 is stored beforehand so that the reset to 0 can be seen. The stored 5 must be a pick
    // of mode 0, as the coin gives only 0 or 1.
    load("loading");
    EXPECT_EQ(pref(keys::kPoutac), 0);
    EXPECT_EQ(pref(keys::kIndex), 5);
    EXPECT_TRUE(shownPanels().empty());
    // Two seconds are well past the 1.1 at which the menu has already switched the mode to 1.
    engine->runSeconds(2);
    EXPECT_EQ(pref(keys::kPoutac), 0) << "no switch to turns from the loading screen";
    engine->runSeconds(3.1);
    EXPECT_FALSE(holder()->activeSelf());
}

TEST_F(SixGamePanel, OutsideTheMenuNothingIsShownButTheKeysAreUpdated) {
    withSeed(seedWhere([](const FirstDraws& d) { return d.pick == 3; }));
    load("Hra");
    EXPECT_TRUE(shownPanels().empty());
    EXPECT_EQ(pref(keys::kIndex), 3);
    // Index 3 writes this line in the menu, so its absence shows that no panel was presented.
    EXPECT_FALSE(engine->log().contains("zoo"));
    engine->runSeconds(1.1);
    EXPECT_EQ(pref(keys::kPoutac), 1);
}

TEST_F(SixGamePanel, ATapOpensThatSiblingsStorePage) {
    withSeed(seedWhere([](const FirstDraws& d) { return d.pick == 5; }));
    load("menu");
    ASSERT_EQ(visiblePanel(), 5);
    panel()->Odkliknuto();
    ASSERT_EQ(opener->opened().size(), 1u);
    EXPECT_EQ(opener->opened()[0], std::string("market://details?id=") + build::kSiblingGameIds[5]);
    EXPECT_TRUE(engine->log().contains("Odkliknutot5"));
    EXPECT_EQ(pref(keys::vypnout(5)), 1);
    EXPECT_EQ(visiblePanel(), 5) << "it stays until its time is up";
    // An index outside the six does nothing.
    panel()->Index = 6;
    panel()->Odkliknuto();
    panel()->ShowAd();
    EXPECT_EQ(opener->opened().size(), 1u);
    EXPECT_EQ(visiblePanel(), 5);
}

TEST_F(SixGamePanel, TheResetSwitchClearsTheMemory) {
    makeEngine(1);
    build(true);
    // Without the reset, six opened games would switch the panel off. The active holder below
    // shows that the keys are cleared before they are counted.
    opened({0, 1, 2, 3, 4, 5});
    set(keys::kPoutac, 1);
    set(keys::kIndex, 4);
    load("menu");
    for (int i = 0; i < Poutac1::kGames; ++i) EXPECT_EQ(pref(keys::vypnout(i)), 0) << i;
    EXPECT_TRUE(holder()->activeSelf());
    EXPECT_EQ(visiblePanel(), pref(keys::kIndex));
}

TEST_F(SixGamePanel, AnAmazonBuildDoesNothing) {
    addScene<Poutac1>("menu", Poutac1::kGames, [](Poutac1& p, std::vector<Ref<GameObject>>& list) {
        p.poutac = list;
        p.amazon = true;
    });
    set(keys::kPoutac, 1);
    load("menu");
    // Six seconds are past both the mode switch and the hiding seen in the other tests, neither of
    // which may happen here.
    engine->runSeconds(6);
    EXPECT_TRUE(shownPanels().empty());
    EXPECT_TRUE(holder()->activeSelf());
    EXPECT_EQ(pref(keys::kPoutac), 1);
    EXPECT_FALSE(hasPref(engine->prefs(), keys::kIndex));
}

}  // namespace
}  // namespace st::test
