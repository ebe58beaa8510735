/*
 * Checks how one client shows a player who is controlled on another: smoothed pose, streamed name
 * and look direction, team settings, and the parts switched off on a copy. The tests change the
 * owner's object, let the cluster run so that the stream arrives, and compare the viewer's copy
 * with it. Several first disturb the copy by hand, to see whether its controller corrects the
 * value or leaves it. The last test holds back the viewer's messages to catch a copy before its
 * first update.
 */
#include <gtest/gtest.h>

#include "multiplayer/player/DrawPlayerName.h"
#include "multiplayer/player/remote_smoothing.h"
#include "player_room.h"

namespace st::test {
namespace {

class RemoteCopy : public PlayerRoom {};

TEST(RemoteSmoothing, ClosesAFractionOfTheGapAlongTheShorterArc) {
    // The fraction is rate times frame time, capped at 1: 8 * 0.2 would be 1.6, which would carry
    // the copy past its target.
    EXPECT_FLOAT_EQ(smoothingFraction(8, 1.0f / 60), 8.0f / 60);
    EXPECT_FLOAT_EQ(smoothingFraction(8, 0.2f), 1);
    EXPECT_FLOAT_EQ(smoothingFraction(10, 0.1f), 1);
    // 170 and -170 degrees are 20 apart: halfway lies at 180, not at 0.
    const Quat half = nlerpShorter(Quat::euler(0, 170, 0), Quat::euler(0, -170, 0), 0.5f);
    EXPECT_NEAR(angleBetween(half, Quat::euler(0, 180, 0)), 0, 0.01f);
}

TEST_F(RemoteCopy, GlidesTowardTheOwnersPoseAndLandsOnItInALongFrame) {
    ClusterGame& a = enter("A");
    ClusterGame& b = enter("B");
    GameObject& own = join(a);
    const Vec3 ownerAt{6, 0, -4};
    const Quat ownerTurn = Quat::euler(0, 170, 0);
    own.transform().setPosition(ownerAt);
    own.transform().setRotation(ownerTurn);
    // The owner's pose has to reach B before the copy is displaced, or the copy would have an
    // older target to glide to.
    cluster.runSeconds(1);

    GameObject& copy = *copyOf(b, a);
    // 40 units off along x and 10 along y, so that a single smoothed step is large enough to
    // measure.
    const Vec3 farAway{46, 10, -4};
    const Quat turnedAway = Quat::euler(0, -170, 0);
    copy.transform().setPosition(farAway);
    copy.transform().setRotation(turnedAway);
    cluster.step();
    // One frame of 1/60 s at rate 8 closes about 0.133 of the gap: x goes from 46 to about 40.67
    // and y from 10 to about 8.67, while the 20 degrees shrink to about 17.3.
    const float f = 8.0f / 60;
    const Vec3 expected = lerp(farAway, ownerAt, f);
    EXPECT_NEAR(copy.transform().position().x, expected.x, 1e-3f);
    EXPECT_NEAR(copy.transform().position().y, expected.y, 1e-3f);
    // 20 degrees apart along the shorter arc; a turn the long way round would leave far more.
    EXPECT_NEAR(angleBetween(copy.transform().rotation(), ownerTurn), 20 * (1 - f), 0.1f);

    // With frames this long the fraction reaches its cap of 1, so a single step has to land on the
    // owner's pose without overshooting.
    cluster.setFrameSeconds(0.2);
    cluster.step();
    EXPECT_NEAR(distance(copy.transform().position(), ownerAt), 0, 1e-4f);
    EXPECT_NEAR(angleBetween(copy.transform().rotation(), ownerTurn), 0, 0.01f);
}

TEST_F(RemoteCopy, TakesTheNameTheOwnerStreamsAndKeepsTheLookTargetsRotationExactly) {
    ClusterGame& a = enter("A");
    ClusterGame& b = enter("B");
    GameObject& own = join(a);
    cluster.runSeconds(0.5);
    GameObject& copy = *copyOf(b, a);
    EXPECT_EQ(copy.name(), "A");
    EXPECT_EQ(copy.tag(), "Remote");
    EXPECT_NE(own.tag(), "Remote");

    own.setName("A the Great");
    auto& ownLook = *own.getComponent<PlayerNetworkController>()->lookTarget;
    // Set on the owner's side alone, so the copy can get this turn only through the stream.
    ownLook.transform().setRotation(Quat::euler(10, 75, 0));
    auto& controller = *copy.getComponent<PlayerNetworkController>();
    ASSERT_TRUE(cluster.stepUntil([&] { return controller.PlayerName == "A the Great"; }, 2));
    EXPECT_EQ(copy.name(), "A the Great") << "renamed in the frame the name arrived";
    // Checked frame by frame because the look target takes the streamed rotation as it is; a
    // smoothed one would lag behind at first.
    for (int frame = 0; frame < 5; ++frame) {
        cluster.step();
        EXPECT_NEAR(angleBetween(controller.lookTarget->transform().rotation(), Quat::euler(10, 75, 0)), 0, 0.01f);
    }
    EXPECT_EQ(own.name(), "A the Great") << "the owner's copy is never renamed from the stream";
}

TEST_F(RemoteCopy, TeamMatesInTwoTeamPlayTakeNoDamageAndShowTheirName) {
    ClusterGame& a = playing("A", room::kTwoTeams, room::kTeamA);
    ClusterGame& b = playing("B", room::kTwoTeams, room::kTeamA);
    ClusterGame& c = playing("C", room::kTwoTeams, room::kTeamB);
    cluster.runSeconds(0.5);

    struct Seen {
        ClusterGame* viewer;
        ClusterGame* owner;
        bool mate;
    };
    // For a team mate the copy's damage is disabled and its name tag enabled; for an opponent both
    // are the other way round, so one flag covers the two checks.
    for (Seen s : {Seen{&a, &b, true}, Seen{&b, &a, true}, Seen{&a, &c, false}, Seen{&c, &a, false},
                   Seen{&c, &b, false}}) {
        GameObject& copy = *copyOf(*s.viewer, *s.owner);
        EXPECT_EQ(copy.getComponent<PlayerDamage>()->disableDamage, s.mate) << s.viewer->name() << " sees " << s.owner->name();
        EXPECT_EQ(copy.getComponent<DrawPlayerName>()->enabled(), s.mate) << s.viewer->name() << " sees " << s.owner->name();
    }
    EXPECT_FALSE(copyOf(a, a)->getComponent<PlayerDamage>()->disableDamage) << "never on the owner's own copy";

    // B's team changes: A's copy of B follows as soon as B's stream says so.
    b.room().setLocalPlayerProperties({{room::kTeamName, NetValue(room::kTeamB)}});
    auto& bOnA = *copyOf(a, b)->getComponent<PlayerNetworkController>();
    // The new team comes with B's stream, so the test waits for the copy's own field and not for
    // the room property.
    ASSERT_TRUE(cluster.stepUntil([&] { return bOnA.playerTeam == room::kTeamB; }, 2));
    EXPECT_FALSE(copyOf(a, b)->getComponent<PlayerDamage>()->disableDamage);
    EXPECT_FALSE(copyOf(a, b)->getComponent<DrawPlayerName>()->enabled());
    // The same change has the opposite effect on C, whose copy of B turns from an opponent into a
    // team mate.
    EXPECT_TRUE(copyOf(c, b)->getComponent<PlayerDamage>()->disableDamage) << "C is B's team mate now";
}

TEST_F(RemoteCopy, InFreeForAllNoTagIsShownAndDamageIsLeftAsItWas) {
    ClusterGame& a = playing("A");
    ClusterGame& b = playing("B");
    cluster.runSeconds(0.3);
    PlayerDamage& bOnA = healthOf(a, b);
    // Both values are set by hand against the free-for-all defaults. The controller must leave the
    // damage flag alone but switch the tag off again, which shows that it still acts on the copy.
    bOnA.disableDamage = true;
    copyOf(a, b)->getComponent<DrawPlayerName>()->setEnabled(true);
    cluster.runSeconds(0.3);
    EXPECT_TRUE(bOnA.disableDamage);
    EXPECT_FALSE(copyOf(a, b)->getComponent<DrawPlayerName>()->enabled());
}

TEST_F(RemoteCopy, EachRoleSwitchesOffWhatOnlyTheOtherNeeds) {
    ClusterGame& a = playing("A");
    ClusterGame& b = enter("B");
    cluster.runSeconds(0.3);
    GameObject& own = *copyOf(a, a);
    GameObject& copy = *copyOf(b, a);
    // Finds the on-screen controls under a player object, by the same path on the owner's object
    // and on the copy.
    auto controls = [](GameObject& player) { return player.transform().find("UI spider_01_Prefab"); };
    EXPECT_TRUE(controls(own)->gameObject().activeSelf());
    EXPECT_FALSE(controls(copy)->gameObject().activeSelf()) << "no controls on another player's copy";
    EXPECT_FALSE(own.getComponent<PlayerNetworkController>()->thirdPersonWeapons->activeSelf());

    GameObject& ownCreature = creatureOf(a, a);
    GameObject& remoteCreature = creatureOf(b, a);
    EXPECT_TRUE(ownCreature.getComponent<kozaskript>()->enabled());
    EXPECT_FALSE(remoteCreature.getComponent<kozaskript>()->enabled());
    for (const char* part : {"Camera", "PlayerCollider", "Ninja"}) {
        EXPECT_TRUE(ownCreature.transform().find(part)->gameObject().activeSelf()) << part;
        EXPECT_FALSE(remoteCreature.transform().find(part)->gameObject().activeSelf()) << part;
    }
    // Only the owner's creature is what buildings and cars react to.
    EXPECT_EQ(a.engine().findAllWithTag("Player").size(), 1u);
    // B has entered but not joined, so it has no spider of its own, and A's copy there must not
    // carry the tag.
    EXPECT_EQ(b.engine().findAllWithTag("Player").size(), 0u);
}

TEST_F(RemoteCopy, AnotherPlayersSpiderArrivingLeavesTheLocalRewardMailboxAlone) {
    ClusterGame& a = enter("A");
    ClusterGame& b = enter("B");
    // Both clients start with the same pending reward, so the difference afterwards comes from
    // whose spider was made.
    for (ClusterGame* g : {&a, &b}) writePref(g->engine().prefs(), keys::kSkoreDomy, 400);
    // Creates A's spider on both clients, but just A's own mailbox may be cleared by it.
    join(a);
    EXPECT_EQ(readPref(b.engine().prefs(), keys::kSkoreDomy), 400) << "B's pending reward survives A's spider";
    EXPECT_EQ(readPref(a.engine().prefs(), keys::kSkoreDomy), 0) << "a player's own new spider starts clean";
}

TEST_F(RemoteCopy, FollowsTheOwnersCreatureAndItsRunningFlag) {
    ClusterGame& a = playing("A");
    ClusterGame& b = enter("B");
    cluster.runSeconds(0.3);
    GameObject& creature = creatureOf(a, a);
    // Sets the running flag on the owner's side, and pohyb2() below clears it; the copy's animator
    // has to follow both changes.
    creature.getComponent<kozaskript>()->pohyb();
    place(a, {12, 1.05f, 12}, 90);
    GameObject& remote = creatureOf(b, a);
    // A small remainder is allowed, since the copy closes in on the owner's pose by fractions.
    EXPECT_LT(distance(remote.transform().position(), creature.transform().position()), 0.05f);
    EXPECT_LT(angleBetween(remote.transform().rotation(), creature.transform().rotation()), 0.5f);
    EXPECT_TRUE(remote.getComponent<Animator>()->getBool("run"));
    creature.getComponent<kozaskript>()->pohyb2();
    cluster.runSeconds(0.3);
    EXPECT_FALSE(remote.getComponent<Animator>()->getBool("run"));
}

// Another player's spider is driven from its owner's client: the copy of
// it here walks into food without eating it (no speed bonus, no munch).
TEST_F(RemoteCopy, AnotherPlayersSpiderEatsOnlyOnItsOwnersClient) {
    ClusterGame& b = enter("B");
    ClusterGame& a = playing("A");
    const Vec3 at{10, 1.05f, 10};
    // The food is made before the spider is moved onto it, and its height of 1.05 + 0.45 = 1.5 is
    // the one used in the food tests.
    b.room().instantiate(room::kFoodTemplate, at + Vec3{0, 0.45f, 0}, Quat{}, 0);
    cluster.settle();
    kozaskript& own = *creatureOf(a, a).getComponent<kozaskript>();
    kozaskript& copy = *creatureOf(b, a).getComponent<kozaskript>();
    // Moves the owner's spider and runs half a second, enough for B's copy to arrive at the food
    // as well, so both had the chance to eat.
    place(a, at);
    EXPECT_TRUE(own.Bonus) << "the owner's spider ate it";
    EXPECT_FALSE(copy.Bonus) << "the copy's controller is off";
    // A pending call would show that the copy had begun a bonus even if the flag were already back
    // to false.
    EXPECT_FALSE(copy.isInvoking("DoselBonus"));
}

// Before the owner's first update a new copy has nothing better than the
// pose it was made with: it stays there, in either mode.
class NewCopy : public PlayerRoom, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewCopy, StaysWhereItWasMadeUntilTheOwnersFirstUpdate) {
    ClusterGame& a = enter("A", GetParam());
    ClusterGame& b = enter("B", GetParam());
    // Called directly because join() settles the cluster, which would let the owner's first update
    // through.
    manager(a)->joinTeam(room::kTeamA, room::kTeamA);
    ASSERT_TRUE(cluster.stepUntil([&] { return copyOf(b, a) != nullptr; }, 2));
    // Must follow at once after the copy appears: from here on B takes in no messages, so the copy
    // stays without an update for as long as the test needs.
    b.room().setMessageQueueRunning(false);
    GameObject& copy = *copyOf(b, a);
    // The name comes with the owner's stream, so an empty one proves that no update has slipped in
    // before the queue stopped.
    ASSERT_TRUE(copy.getComponent<PlayerNetworkController>()->PlayerName.empty()) << "nothing from the owner yet";
    Transform& creature = creatureOf(b, a).transform();
    // Both the player object and the creature inside it are recorded, since the two are placed
    // separately and neither may drift while there is no update.
    const Vec3 madeAt = copy.transform().position(), creatureMadeAt = creature.position();
    const Quat madeTurned = copy.transform().rotation();

    cluster.runSeconds(0.5);
    EXPECT_LT(distance(copy.transform().position(), madeAt), 1e-4f);
    EXPECT_LT(angleBetween(copy.transform().rotation(), madeTurned), 0.01f);
    EXPECT_LT(distance(creature.position(), creatureMadeAt), 1e-4f);

    // The owner's first update puts it where the owner's spider is at once:
    // in free-for-all that is a spawn point far from where it was made.
    b.room().setMessageQueueRunning(true);
    const Vec3 ownerAt = creatureOf(a, a).transform().position();
    // The limit rules out gliding: 15 frames at rate 8 would still leave about 12 percent of the
    // gap, so the first update has to set the position directly.
    EXPECT_TRUE(cluster.stepUntil([&] { return distance(creature.position(), ownerAt) < 1e-3f; }, 0.25));
}

INSTANTIATE_TEST_SUITE_P(BothModes, NewCopy, ::testing::Values(room::kFreeForAll, room::kTwoTeams),
                         [](const auto& info) {
                             // The parameter is turned into a string so that the texts are
                             // compared and not the pointers. Fixed words are returned because
                             // test names may hold just letters, digits and underscores.
                             return std::string(info.param) == room::kTwoTeams ? "TwoTeams" : "FreeForAll";
                         });

}  // namespace
}  // namespace st::test
