// The bot's brain on sights made up for the case: which way it steers, when
// it lunges, what it goes for, how it keeps out of kill volumes and works
// itself loose.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bots/bot_brain.h"

namespace st {
namespace {

using Kind = SeenThing::Kind;

// A spider at the origin facing +z, in play, well fed.
BotSight playing(std::vector<SeenThing> things = {}) {
    BotSight s;
    s.stage = BotSight::Stage::Playing;
    s.playerName = "BOT Ada";
    s.position = {0, 1, 0};
    s.forward = {0, 0, 1};
    s.things = std::move(things);
    return s;
}

// A negative edge stands for "not given" and becomes the flat distance from the origin, where
// playing() puts the spider: {4, 0, 6} gives about 7.2. Height is left out. Passing 0 says that
// the spider stands inside the thing, whatever the distance to its middle.
SeenThing thing(Kind kind, const std::string& name, Vec3 at, float edge = -1) {
    return SeenThing{kind, name, at, edge >= 0 ? edge : std::hypot(at.x, at.z)};
}

// Any seed: its temper hunts nearer than 25 and strikes from 1 or more.
BotBrain calmBrain() { return BotBrain(3); }

TEST(BotBrain, SteersTowardWhatItGoesForAndSlowsDownToTurnRound) {
    struct Case {
        const char* what;
        Vec3 at;
        float turnSign;  // -1 left, 1 right, 0 straight on
        bool slows;
    };
    // The house behind is 3 to the right rather than exactly behind, so that there is one correct
    // way to turn.
    for (const Case& c : {Case{"ahead", {0, 0, 30}, 0, false}, Case{"to the right", {20, 0, 20}, 1, false},
                          Case{"to the left", {-20, 0, 20}, -1, false}, Case{"behind", {3, 0, -30}, 1, true}}) {
        // Each case gets a new brain, so no target or timer carries over from the one before.
        BotBrain brain = calmBrain();
        const BotOrders o = brain.decide(playing({thing(Kind::Building, "House1", c.at)}), 0);
        if (c.turnSign == 0)
            EXPECT_NEAR(o.turn, 0, 0.01) << c.what;
        else
            EXPECT_GT(o.turn * c.turnSign, 0.5f) << c.what;
        // Both directions are checked: forward has to fall below 1 for the house behind and must
        // not for the others.
        EXPECT_EQ(o.forward < 1, c.slows) << c.what;
        EXPECT_FALSE(o.attack) << c.what << ": out of reach";
    }
}

TEST(BotBrain, GoesForFoodWhenHungryForSpidersNearbyAndOtherwiseForTheTown) {
    struct Case {
        const char* what;
        float food;
        std::vector<SeenThing> things;
        const char* target;
    };
    // The distances are what decide the cases. Bert at 20 is within the calm brain's hunting range
    // of 25 and Cleo at 500 is far outside it, while the snack at 90 is further than everything
    // but Cleo.
    const SeenThing house = thing(Kind::Building, "House1", {0, 0, 10});
    const SeenThing car = thing(Kind::Car, "Car1", {0, 0, 15});
    const SeenThing near = thing(Kind::Player, "Bert", {0, 0, 20});
    const SeenThing far = thing(Kind::Player, "Cleo", {0, 0, 500});
    const SeenThing snack = thing(Kind::Snack, "multiItem0", {0, 0, 90});
    const SeenThing food = thing(Kind::Food, "CatMeal", {0, 0, 5});
    // Two cases differ mainly in hunger. With food at 1 the spider nearby beats the house, and at
    // 0.05 the snack beats both, though it is the furthest of the three.
    for (const Case& c : {
             Case{"the nearest of the town", 1, {car, house}, "House1"},
             Case{"a spider close by before a nearer house", 1, {house, near}, "Bert"},
             Case{"not a spider far off", 1, {house, far}, "House1"},
             Case{"food on the way", 1, {house, food}, "CatMeal"},
             Case{"hungry: a snack far off before all else", 0.05f, {house, near, snack}, "multiItem0"},
             Case{"nothing to go for", 1, {far}, ""},
         }) {
        BotBrain brain = calmBrain();
        BotSight s = playing(c.things);
        s.food = c.food;
        brain.decide(s, 0);
        // Having no target is turned into an empty name, so that the last case can be compared
        // like the others.
        EXPECT_EQ(brain.target() ? brain.target()->name : std::string(), c.target) << c.what;
    }
}

TEST(BotBrain, LungesWhenInReachAndAimedButNeverFromTooCloseOrIntoAKillVolume) {
    struct Case {
        const char* what;
        SeenThing target;
        bool zoneBeyond;
        bool attack;
        bool backsOff;
    };
    // The two spiders at about the same distance separate reach from aim: 7 straight ahead is
    // attacked, while {4, 0, 6} is 7.2 away but some 34 degrees to the side. The house at 3 has an
    // edge of 0 and is attacked, whereas the spider at 2 is too close and makes the bot back off.
    for (const Case& c : {
             Case{"a spider ahead in reach", thing(Kind::Player, "Bert", {0, 0, 7}), false, true, false},
             Case{"a spider in reach but off to the side", thing(Kind::Player, "Bert", {4, 0, 6}), false, false, false},
             Case{"a spider out of reach", thing(Kind::Player, "Bert", {0, 0, 20}), false, false, false},
             Case{"a spider pressed against it", thing(Kind::Player, "Bert", {0, 0, 2}), false, false, true},
             Case{"a house it stands in", thing(Kind::Building, "House1", {0, 0, 3}, 0), false, true, false},
             Case{"a house with a kill volume behind it", thing(Kind::Building, "House1", {0, 0, 3}, 0), true, false, false},
         }) {
        BotBrain brain = calmBrain();
        BotSight s = playing({c.target});
        // Beyond the lunge's end, clear of the look-ahead.
        if (c.zoneBeyond) s.killZones.push_back(Bounds{{0, 0, 14}, {20, 20, 2}});
        const BotOrders o = brain.decide(s, 0);
        EXPECT_EQ(o.attack, c.attack) << c.what;
        // A negative forward means walking backwards. Cases that neither attack nor back off must
        // still not go below 0.
        EXPECT_EQ(o.forward < 0, c.backsOff) << c.what;
    }
}

TEST(BotBrain, NoSecondLungeWhileOneIsUnderWay) {
    BotBrain brain = calmBrain();
    // The same sight brings a lunge in the test above, so the flag set below is the one thing that
    // can hold it back.
    BotSight s = playing({thing(Kind::Player, "Bert", {0, 0, 7})});
    s.attacking = true;
    EXPECT_FALSE(brain.decide(s, 0).attack);
}

TEST(BotBrain, TurnsAwayFromAKillVolumeAheadWhateverItWasGoingFor) {
    for (float side : {-1.0f, 1.0f}) {
        BotBrain brain = calmBrain();
        // The volume ahead lies to one side; the house beyond it.
        BotSight s = playing({thing(Kind::Building, "House1", {0, 0, 30})});
        s.killZones.push_back(Bounds{{side * 5, 0, 7}, {6, 5, 2}});
        const BotOrders o = brain.decide(s, 0);
        // Multiplying by the side covers both runs with one check. With the volume at x = 5 the
        // turn must be negative, to the left, and with it at x = -5 positive.
        EXPECT_LT(o.turn * side, 0) << "away from a volume on the side " << side;
        EXPECT_LT(o.forward, 1);
        EXPECT_FALSE(o.attack);
    }
}

TEST(BotBrain, WorksItselfLooseWhenPushingOnGetsItNowhere) {
    BotBrain brain = calmBrain();
    const BotSight s = playing({thing(Kind::Building, "House1", {0, 0, 30})});
    float turn = 0;
    // The sight stays the same while the time runs on, so the brain sees orders to move but no
    // change of position. Just the last turn is kept.
    for (double t = 0; t <= 1.6; t += 0.1) turn = brain.decide(s, t).turn;  // it never moves
    // The size alone is checked, as it may work itself loose to either side.
    EXPECT_NEAR(std::fabs(turn), 1, 1e-6) << "turning hard";
    // Moving again, it goes back to its target.
    BotSight moved = s;
    moved.position = {0, 1, 5};
    // Starting at 1 makes the check fail unless the brain's own answers bring it to 0. Turns on
    // the way are not checked, which leaves the manoeuvre time to finish.
    float later = 1;
    for (double t = 1.7; t <= 4.0; t += 0.1) later = brain.decide(moved, t).turn;
    EXPECT_NEAR(later, 0, 0.01);
}

TEST(BotBrain, LooksAtThePauseMenuBeforeTappingOneOfItsOfferedButtons) {
    BotBrain brain(11);
    BotSight menu;
    menu.stage = BotSight::Stage::ChoosingSide;
    menu.sides = {"TEAM A", "TEAM B"};
    EXPECT_EQ(brain.decide(menu, 0).tap, "") << "not at once";
    std::string tapped;
    // The loop allows up to five seconds of looking and stops at the first tap. Which team it is
    // depends on the seed, so both are accepted.
    for (double t = 0; t < 5 && tapped.empty(); t += 0.1) tapped = brain.decide(menu, t).tap;
    EXPECT_TRUE(tapped == "TEAM A" || tapped == "TEAM B") << tapped;

    BotSight paused = playing();
    paused.stage = BotSight::Stage::Paused;
    paused.resumeCaption = "RESUME";
    // The time goes on from the loop above, since the same brain is asked again and its clock
    // should not run backwards.
    EXPECT_EQ(brain.decide(paused, 6).tap, "RESUME");
}

TEST(BotBrain, HandsOffWhileEatingWaitingAwayOrOnceTheRoundIsOver) {
    struct Case {
        const char* what;
        BotSight::Stage stage;
        bool eating, roundOver;
    };
    for (const Case& c : {Case{"away", BotSight::Stage::Away, false, false},
                          Case{"waiting", BotSight::Stage::Waiting, false, false},
                          Case{"eating", BotSight::Stage::Playing, true, false},
                          Case{"in play after the round", BotSight::Stage::Playing, false, true},
                          Case{"offered the battle after the round", BotSight::Stage::ChoosingSide, false, true}}) {
        BotBrain brain = calmBrain();
        // A spider in reach ahead: in play, a lunge.
        BotSight s = playing({thing(Kind::Player, "Bert", {0, 0, 7})});
        s.stage = c.stage;
        s.eating = c.eating;
        s.roundOver = c.roundOver;
        s.sides = {"JOIN"};
        BotOrders o;
        // A brain looks at a menu for a while before it taps, so asking once would prove nothing.
        // A tap ends the loop early and is then caught by the check on o.tap.
        for (double t = 0; t < 5 && o.tap.empty(); t += 0.1) o = brain.decide(s, t);
        EXPECT_EQ(o.forward, 0) << c.what;
        EXPECT_EQ(o.turn, 0) << c.what;
        EXPECT_FALSE(o.attack) << c.what;
        EXPECT_EQ(o.tap, "") << c.what;
        EXPECT_FALSE(brain.target()) << c.what;
    }
}

TEST(BotBrain, ItsChoicesFollowItsSeedAlone) {
    // The captions tapped over a minute are strung together and paired with the hunting range,
    // which makes one value to compare per seed.
    auto choices = [](std::uint64_t seed) {
        BotBrain brain(seed);
        BotSight menu;
        menu.stage = BotSight::Stage::ChoosingSide;
        menu.sides = {"TEAM A", "TEAM B"};
        std::string taps;
        for (double t = 0; t < 60; t += 0.1) taps += brain.decide(menu, t).tap;
        return std::make_pair(taps, brain.temper().huntRange);
    };
    EXPECT_EQ(choices(5), choices(5));
    int differing = 0;
    // Each seed that differs adds 1. One in six is enough, because two seeds may happen to choose
    // alike.
    for (std::uint64_t seed = 6; seed < 12; ++seed) differing += choices(seed) != choices(5);
    EXPECT_GT(differing, 0);
}

}  // namespace
}  // namespace st
