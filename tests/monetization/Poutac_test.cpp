#include "monetization/Poutac.h"

#include "promotion_fixture.h"

namespace st::test {
namespace {

class Rotator : public Promotion {
protected:
    // The rotator with `panels` panels in "menu" and in a level scene "Hra".
    void build(int panels) {
        for (const char* scene : {"menu", "Hra"})
            addScene<Poutac>(scene, panels, [panels](Poutac& p, std::vector<Ref<GameObject>>& list) {
                p.poutac = list;
                for (int i = 0; i < panels; ++i) p.ID_hry.push_back("org.example.game" + std::to_string(i));
            });
    }
    // A returning player: past the first start, in the given mode.
    void returning(int mode, int index = 0, int indexNahoda = 0) {
        set(keys::kFirstStartGam, 1);
        set(keys::kPoutac, mode);
        set(keys::kIndex, index);
        set(keys::kIndexNahoda, indexNahoda);
    }
    Poutac* rotator() const { return holder() ? holder()->getComponent<Poutac>() : nullptr; }
};

TEST_F(Rotator, FirstStartResetsTheKeysAndShowsTheFirstPanel) {
    build(4);
    set(keys::kFirstStartGameee, 1);
    opened({2});  // from an older install: a first start forgets it
    load("menu");
    EXPECT_EQ(pref(keys::kFirstStartGam), 1);
    EXPECT_FALSE(hasPref(engine->prefs(), keys::kFirstStartGameee));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(hasPref(engine->prefs(), keys::vypnout(i))) << i;
        EXPECT_EQ(pref(keys::vypnout(i)), 0) << i;
    }
    EXPECT_EQ(pref(keys::kPoutac), 0);
    EXPECT_EQ(pref(keys::kIndex), 0);
    EXPECT_EQ(pref(keys::kIndexNahoda), 0);
    EXPECT_TRUE(rotator()->reset);
    EXPECT_EQ(visiblePanel(), 0);
    engine->runSeconds(0.9);
    EXPECT_EQ(pref(keys::kPoutac), 0);
    engine->runSeconds(0.2);
    EXPECT_EQ(pref(keys::kPoutac), 1);
}

TEST_F(Rotator, InTurnsModeEveryThirdLoadHides) {
    build(4);
    returning(1, 0, 0);
    load("menu");
    EXPECT_EQ(visiblePanel(), 1);
    EXPECT_EQ(pref(keys::kIndexNahoda), 1);
    load("menu");
    EXPECT_EQ(visiblePanel(), -1);
    EXPECT_FALSE(holder()->activeSelf());
    EXPECT_EQ(pref(keys::kIndexNahoda), 2);
    EXPECT_EQ(pref(keys::kIndex), 1) << "a hidden load does not move on";
    EXPECT_TRUE(engine->log().contains("invisible"));
    load("menu");
    EXPECT_EQ(visiblePanel(), 2);
    EXPECT_EQ(pref(keys::kIndexNahoda), 0);
}

TEST_F(Rotator, RotationSkipsOpenedGamesAndWraps) {
    build(4);
    returning(0);
    opened({1, 2});
    load("menu");
    EXPECT_EQ(visiblePanel(), 0);
    engine->runSeconds(5.9);
    EXPECT_EQ(visiblePanel(), 0);
    engine->runSeconds(0.2);
    EXPECT_EQ(visiblePanel(), 3);
    EXPECT_EQ(pref(keys::kIndex), 3);
    engine->runSeconds(6);
    EXPECT_EQ(visiblePanel(), 0);
    EXPECT_EQ(pref(keys::kIndex), 0);
}

TEST_F(Rotator, EscapeRotatesAtOnceAndRestartsTheTimer) {
    build(4);
    returning(0);
    load("menu");
    engine->runSeconds(3);
    engine->input().tap(Key::Escape);
    engine->frame();
    EXPECT_EQ(visiblePanel(), 1);
    engine->runSeconds(5.8);
    EXPECT_EQ(visiblePanel(), 1);
    engine->runSeconds(0.3);
    EXPECT_EQ(visiblePanel(), 2);
}

TEST_F(Rotator, ATapOpensTheGamesStorePageAndHidesTheRotatorASecondLater) {
    build(4);
    returning(0);
    load("menu");
    engine->input().tap(Key::Escape);
    engine->frame();
    ASSERT_EQ(visiblePanel(), 1);
    rotator()->Odkliknuto();
    ASSERT_EQ(opener->opened().size(), 1u);
    EXPECT_EQ(opener->opened()[0], "market://details?id=org.example.game1");
    EXPECT_EQ(pref(keys::vypnout(1)), 1);
    engine->runSeconds(0.9);
    EXPECT_TRUE(holder()->activeSelf());
    engine->runSeconds(0.2);
    EXPECT_FALSE(holder()->activeSelf());
    // The rotation stopped with it: nothing is pending any more.
    EXPECT_FALSE(rotator()->isInvoking("NextReklama"));

    // The next load (panels now in turns) skips the opened game.
    ASSERT_EQ(pref(keys::kPoutac), 1);
    set(keys::kIndex, 0);
    load("menu");
    EXPECT_EQ(visiblePanel(), 2);
}

TEST_F(Rotator, EveryGameOpenedHidesItAtOnce) {
    build(4);
    returning(1);
    opened({0, 1, 2, 3});
    load("menu");
    EXPECT_FALSE(holder()->activeSelf());
    EXPECT_TRUE(shownPanels().empty());
    EXPECT_EQ(engine->log().count("vypnuto"), 1);
    EXPECT_EQ(pref(keys::kIndexNahoda), 0) << "it stops before counting the load";
}

TEST_F(Rotator, OpeningTheLastGameHidesItAtTheNextRotation) {
    build(2);
    returning(0);
    opened({1});
    load("menu");
    ASSERT_EQ(visiblePanel(), 0);
    set(keys::vypnout(0), 1);  // opened meanwhile
    engine->input().tap(Key::Escape);
    engine->frame();
    EXPECT_FALSE(holder()->activeSelf());
    EXPECT_EQ(engine->log().count("vypnuto"), 1);
}

TEST_F(Rotator, OutsideTheMenuNothingIsShownButTheKeysMoveOn) {
    build(4);
    returning(1, 2, 0);
    load("Hra");
    EXPECT_TRUE(shownPanels().empty());
    EXPECT_TRUE(holder()->activeSelf());
    EXPECT_EQ(pref(keys::kIndex), 3);
    EXPECT_EQ(pref(keys::kIndexNahoda), 1);
    engine->runSeconds(7);
    EXPECT_TRUE(shownPanels().empty()) << "no rotation was started";
    engine->input().tap(Key::Escape);
    engine->frame();
    EXPECT_TRUE(shownPanels().empty());
    EXPECT_EQ(pref(keys::kIndex), 0);
}

// A stored index from elsewhere (the six-game panel shares the key) that is
// past this rotator's panels starts again at the first one.
TEST_F(Rotator, AStoredIndexPastThePanelsStartsAgainAtTheFirst) {
    build(4);
    returning(1, 5, 0);
    load("menu");
    EXPECT_EQ(visiblePanel(), 0);
    EXPECT_EQ(pref(keys::kIndex), 0);
}

// The showing loop walks until it meets a panel that is not cleared; the
// cases where there is none end instead of spinning.
TEST_F(Rotator, WithNoPanelLeftToShowTheLoopsEnd) {
    struct Case {
        const char* what;
        int panels;
        bool panelsMissing;  // the scene left the entries unset
    };
    const Case cases[] = {
        {"no panels at all", 0, false},
        {"every panel missing from the scene", 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeEngine(1);
        addScene<Poutac>("menu", c.panels, [c](Poutac& p, std::vector<Ref<GameObject>>& list) {
            for (auto& panel : list) p.poutac.push_back(c.panelsMissing ? Ref<GameObject>() : panel);
            p.ID_hry.assign(list.size(), "org.example.game");
        });
        returning(0);
        load("menu");  // returns: the loop ended
        EXPECT_FALSE(holder()->activeSelf());
        EXPECT_TRUE(shownPanels().empty());
        engine->runSeconds(7);
        engine->input().tap(Key::Escape);
        engine->frame();
        EXPECT_FALSE(holder()->activeSelf());
    }
    // Called directly with every panel cleared, the pass and the loop end too.
    makeEngine(1);
    build(3);
    returning(0);
    load("menu");
    Poutac& p = *rotator();
    for (auto& panel : p.poutac) panel = nullptr;
    p.Kontrola();
    EXPECT_EQ(p.Index, 0);
    p.ShowAd();
    EXPECT_FALSE(holder()->activeSelf());
    EXPECT_TRUE(engine->log().contains("no panel left to show"));
}

TEST_F(Rotator, AnAmazonBuildLeavesPanelsAndKeysAlone) {
    addScene<Poutac>("menu", 3, [](Poutac& p, std::vector<Ref<GameObject>>& list) {
        p.poutac = list;
        p.ID_hry = {"org.example.a", "org.example.b", "org.example.c"};
        p.amazon = true;
        list[1]->setActive(true);  // what the scene shows
    });
    load("menu");
    EXPECT_FALSE(hasPref(engine->prefs(), keys::kFirstStartGam));
    EXPECT_EQ(shownPanels(), std::vector<int>{1});
    engine->runSeconds(7);
    engine->input().tap(Key::Escape);
    engine->frame();
    EXPECT_EQ(shownPanels(), std::vector<int>{1});
    // A tap on what the scene shows still opens a store page.
    rotator()->Odkliknuto();
    EXPECT_EQ(opener->opened().size(), 1u);
}

}  // namespace
}  // namespace st::test
