/*
 * Runs hunger, feeding, playground rewards, snacks, teleports, score transfers and the skateboard
 * on a cluster of game clients and checks what the clients then hold. The fixture tests change one
 * client's components or player properties, step or settle the cluster so that calls and
 * properties travel, then read the result on the same or another client. Timed checks are measured
 * from a moment taken on the cluster's clock, so time spent settling or visiting counts toward the
 * wait. The last test drives one component on a bare engine with no room.
 */
#include <gtest/gtest.h>

#include "multiplayer/player/prenosinfa2.h"
#include "platform/kits/virtual_joystick.h"
#include "platform/net/network_view.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_bar.h"
#include "player_room.h"

namespace st::test {
namespace {

class Extras : public PlayerRoom {
protected:
    // Reads the player's own entry as its own client holds it; -1 marks a missing property, so it
    // cannot pass for a score of 0.
    std::int32_t kills(ClusterGame& g) { return playerInt(g, g, room::kKills).value_or(-1); }
    // Walks the owner's creature into the thing at `at` and out again.
    void visit(ClusterGame& g, Vec3 at) {
        Transform& c = creatureOf(g, g).transform();
        // The creature is set down at the spot, not moved along a path, so the contact has to be
        // noticed during the three steps that follow.
        c.setPosition(at + Vec3{0, 1.05f, 0});
        cluster.step(3);
        c.setPosition(at + Vec3{-12, 1.05f, 0});
        cluster.step(3);
        // Scores are read back from the room's player properties, so a reward has to travel before
        // a test compares it.
        cluster.settle();
    }
};

TEST_F(Extras, StarvingCostsFourHundredNotBelowZeroThenTheSpiderEatsTenSecondsAtTheBowl) {
    ClusterGame& a = playing("A");
    setKills(a, 250);
    cluster.settle();
    prenosinfa& hunger = extrasOf(a, a);
    VirtualJoystick& stick = *hunger.joystick2;
    // Saved before the wait sets both speeds to 0, to be compared once the wait is over.
    const float forward = stick.forward().speed, turning = stick.turning().speed;
    // Hunger takes one point a second, so 2 points are gone within the three seconds allowed
    // below.
    hunger.jidlo = 2;
    ASSERT_TRUE(cluster.stepUntil([&] { return hunger.konec; }, 3));
    EXPECT_EQ(hunger.jidlo, 0);
    ASSERT_TRUE(cluster.stepUntil([&] { return hunger.GUIzrani->activeSelf(); }, 1));
    const double waitStart = cluster.nowSeconds();
    // Runs just the time still missing up to a moment of the wait, so the settling and the gnome
    // visit in between are not added on top. The target must lie ahead of the clock, or the
    // duration turns negative.
    auto runUntil = [&](double secondsIntoWait) { cluster.runSeconds(waitStart + secondsIntoWait - cluster.nowSeconds()); };
    cluster.settle();
    EXPECT_EQ(kills(a), 0) << "250 - 400 stops at 0";
    const Vec3 at = hunger.player->transform().position();
    EXPECT_NEAR(at.z, kBowlAt.z, 0.01f);
    // The spider may be put up to 2 units to either side of the bowl along x, while z has to
    // match; the extra 0.01 allows for rounding.
    EXPECT_LE(std::abs(at.x - kBowlAt.x), 2.01f);
    EXPECT_EQ(stick.forward().speed, 0);
    EXPECT_EQ(stick.turning().speed, 0);
    EXPECT_FALSE(hunger.joystick->getComponent<Canvas>()->enabled());
    EXPECT_FALSE(hunger.skateIcon->activeSelf());
    EXPECT_TRUE(hunger.miska->activeSelf());
    EXPECT_EQ(hunger.casLabel[0]->text(), "Wait:: 0:10");
    EXPECT_EQ(hunger.casLabel[1]->text(), "Your kitten is hungry. Wait until your kitten is fed.");

    // A gnome met while eating takes points away instead of giving them.
    setKills(a, 500);
    cluster.settle();
    visit(a, kGnomeAt);
    EXPECT_LT(kills(a), 500);
    // The loss has no fixed size: 1 to 74 points are accepted, which leaves 426 to 499.
    EXPECT_GE(kills(a), 500 - 74);

    // Just past the fourth tick: the countdown shows 10 - 4 = 6 and the food is 4 * 20 = 80.
    runUntil(4.05);
    EXPECT_EQ(hunger.casLabel[0]->text(), "Wait:: 0:6");
    EXPECT_EQ(hunger.jidlo, 80);
    // Nine ticks have passed: 10 - 9 = 1 second is left and the food is 9 * 20 = 180.
    runUntil(9.5);
    EXPECT_EQ(hunger.casLabel[0]->text(), "Wait:: 0:1");
    EXPECT_EQ(hunger.jidlo, 180);
    EXPECT_FLOAT_EQ(hunger.foodSlider->value(), 180.0f / 300);
    EXPECT_TRUE(hunger.konec);
    // The tenth second ends the wait without another 20 points. Hunger takes its first point by
    // this check, and two more by 12.1 s.
    runUntil(10.05);
    EXPECT_FALSE(hunger.konec);
    EXPECT_FALSE(hunger.GUIzrani->activeSelf());
    EXPECT_FALSE(hunger.miska->activeSelf());
    EXPECT_TRUE(hunger.joystick->getComponent<Canvas>()->enabled());
    EXPECT_EQ(stick.forward().speed, forward) << "the stick moves the spider as fast as before";
    EXPECT_EQ(stick.turning().speed, turning);
    EXPECT_EQ(hunger.jidlo, 179) << "the bar falls again from 180";
    runUntil(12.1);
    EXPECT_EQ(hunger.jidlo, 177);
}

TEST_F(Extras, PlaygroundRewardsAreLockedForTenSeconds) {
    ClusterGame& a = playing("A");
    cluster.settle();
    struct Visit {
        double at;    // seconds after the first
        bool rewarded;
    };
    const double start = cluster.nowSeconds();
    // The visit at 5 s falls within the lock set at 0 s, and the one at 11 s comes after it. The
    // refused visit must not restart the lock, or it would last until 15 s and refuse the third
    // visit too.
    for (Visit v : {Visit{0, true}, Visit{5, false}, Visit{11, true}}) {
        cluster.runSeconds(start + v.at - cluster.nowSeconds());
        const std::int32_t before = kills(a);
        visit(a, kPisk1At);
        const std::int32_t gained = kills(a) - before;
        if (v.rewarded) {
            EXPECT_GE(gained, 25) << "at " << v.at << " s";
            EXPECT_LE(gained, 74) << "at " << v.at << " s";
        } else {
            EXPECT_EQ(gained, 0) << "at " << v.at << " s";
        }
    }
}

TEST_F(Extras, SnacksFillTheBarUpToItsTopAndTeleportsSendTheSpiderToTheBowl) {
    ClusterGame& a = playing("A");
    ClusterGame& b = enter("B");
    cluster.settle();
    prenosinfa& hunger = extrasOf(a, a);
    // Leaves room for 30 points below the top of 300, where the bar has to stop.
    hunger.jidlo = 270;
    hunger.cas = a.engine().time().time;  // no hunger tick in the next second
    ASSERT_NE(b.find("multiItem0"), nullptr);
    visit(a, kSnackAt);
    EXPECT_EQ(hunger.jidlo, 300);
    EXPECT_EQ(a.find("multiItem0"), nullptr) << "eaten";

    // visit() would move the creature 12 units away after the contact and hide where the teleport
    // had put it.
    Transform& c = creatureOf(a, a).transform();
    c.setPosition(kTeleportAt + Vec3{0, 1.05f, 0});
    cluster.step(3);
    EXPECT_NEAR(c.position().z, kBowlAt.z, 0.5f);
}

TEST_F(Extras, TheComboTotalReplacesKillsAndOnlyTheOwnersOwnTransfersCount) {
    ClusterGame& a = playing("A");
    ClusterGame& b = enter("B");
    cluster.settle();
    extrasOf(a, a).prenos(50);
    cluster.settle();
    EXPECT_EQ(kills(a), 50);
    EXPECT_EQ(playerInt(b, a, room::kKills), 50);

    // The spider closes a combo worth 120 in all: its total goes to "Kills" as it is.
    kozaskript& spider = *creatureOf(a, a).getComponent<kozaskript>();
    // The 120 has to overwrite the 50 transferred before; adding them would give 170.
    spider.aktualniSkore = 120;
    spider.vypniDolniLabel2();
    cluster.settle();
    EXPECT_EQ(kills(a), 120);

    // Transfers from the copy on another client are ignored everywhere.
    extrasOf(b, a).prenos(40);
    copyOf(b, a)->getComponent<prenosinfa2>()->prenos(999);
    cluster.settle();
    EXPECT_EQ(kills(a), 120);
    EXPECT_EQ(kills(b), 0);

    // And a call that names A but came from B changes nothing.
    NetworkView& view = *creatureOf(a, a).getComponent<NetworkView>();
    // The sender is B as A's room knows it, while the arguments name A. Handing the call straight
    // to A's view is what lets the two disagree.
    RpcInfo fromB{a.room().playerOf(b.session().localPlayer().actorNumber()), &view, {}};
    view.dispatch("doSkore", {NetValue(500), NetValue(PlayerRef{a.session().localPlayer().actorNumber()})}, fromB);
    EXPECT_EQ(kills(a), 120);
}

// A player's next spider, after a death or a team change, carries on from
// the player's score rather than from nothing.
TEST_F(Extras, ANewSpiderCarriesOnFromThePlayersScore) {
    ClusterGame& a = playing("A");
    enter("B");
    setKills(a, 5000);
    cluster.settle();
    RoomMultiplayerMenu& room = *manager(a);
    // The score must be in the room before this spawn, because the new spider takes its starting
    // total from there.
    room.SpawnPlayer(room::kTeamA);
    cluster.settle();
    kozaskript& spider = *creatureOf(a, a).getComponent<kozaskript>();
    // The closed combo is added to the carried score, 5000 + 120; a spider starting from nothing
    // would leave 120.
    spider.aktualniSkore = 120;
    spider.vypniDolniLabel2();
    cluster.settle();
    EXPECT_EQ(kills(a), 5120);
}

TEST_F(Extras, ALateJoinerSeesTheSkateboardAsTheLastCallLeftIt) {
    ClusterGame& a = playing("A");
    enter("B");
    cluster.settle();
    prenosinfa& rider = extrasOf(a, a);
    auto board = [&](ClusterGame& viewer) { return creatureOf(viewer, a).transform().find("Skateboard")->gameObject().activeSelf(); };
    rider.Skate();
    rider.SkateZesednout();
    cluster.settle();
    // C joins after both calls were made, so it depends on what the room passes on to late
    // joiners.
    ClusterGame& c = enter("C");
    cluster.runSeconds(0.2);
    EXPECT_FALSE(board(c)) << "on, then off";
    rider.Skate();
    rider.SkateZesednout();
    rider.Skate();
    cluster.settle();
    ClusterGame& d = enter("D");
    cluster.runSeconds(0.2);
    EXPECT_TRUE(board(d)) << "on, off, on, off, on";
    for (ClusterGame* g : {&a, &c}) EXPECT_TRUE(board(*g)) << g->name();
}

// The hunger wait's texts by language, on one engine without a room.
TEST(HungerTexts, TheCountdownAndMessageFollowTheLanguage) {
    struct Case {
        int language;
        const char* countdown;
        const char* word;
        float messageSize;
    };
    // Language 7 has no texts of its own here and gets the English words, but with a single colon
    // after "Wait".
    for (Case c : {Case{0, "Wait:: 0:10", "food", 20}, Case{1, "Подождите:: 0:10", "питание", 22},
                   Case{2, "Esperar:: 0:10", "comida", 20}, Case{3, "Espere:: 0:10", "comida", 20},
                   Case{7, "Wait: 0:10", "food", 20}}) {
        EngineConfig config;
        config.echoLog = false;
        Engine e(std::move(config));
        writePref(e.prefs(), keys::kLanguage, c.language);
        prenosinfa* hunger = nullptr;
        {
            Scene::BuildScope scope(e.activeScene());
            GameObject& spider = e.createObject("spider");
            hunger = &spider.addComponent<prenosinfa>();
            hunger->player = spider;
            for (const char* name : {"countdown", "message", "word"}) {
                Label& l = e.createObject(name).addComponent<Label>();
                // A common starting size makes the change to 22 for language 1 visible.
                l.fontSize = 20;
                hunger->casLabel.push_back(l);
            }
            hunger->casLabel[2]->setText("food");
        }
        // The component gets its first frame before its food is changed, so its startup cannot
        // come after the value set next.
        e.frame();
        hunger->jidlo = 1;
        // The single point runs out after about one second; the check then falls less than a
        // second into the wait, while the countdown still reads 0:10.
        e.runSeconds(1.5);
        EXPECT_EQ(hunger->casLabel[0]->text(), c.countdown) << c.language;
        EXPECT_EQ(hunger->casLabel[2]->text(), c.word) << c.language;
        EXPECT_EQ(hunger->casLabel[1]->fontSize, c.messageSize) << c.language;
    }
}

}  // namespace
}  // namespace st::test
