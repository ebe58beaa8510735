/*
 * Checks how damage becomes lost health, death and a return to play. The room tests run several
 * game clients in one cluster, each with its own copies of the players: healthOf(b, a) is the
 * health of player A as client B holds it. A hit is called on the attacker's client,
 * cluster.settle() lets its effects arrive, and the clients are then compared on health, kills,
 * deaths, score, notices and ragdolls. The first and last tests need no room and check the
 * reduction and the trigger volumes alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "multiplayer/player/PlayerRagdoll.h"
#include "platform/media/camera.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/label.h"
#include "player_room.h"

namespace st::test {
namespace {

TEST(PlayerDamageReduction, KeepsTheWholePartAndDividesItByTen) {
    struct Case {
        float damage, dealt;
    };
    // The fraction is dropped before and after the division: 9.9 becomes 9 and then 0, and -15
    // becomes -1, where rounding down would give -2. NaN has no whole part and counts as 0.
    for (Case c : {Case{80, 8}, Case{2, 0}, Case{9.9f, 0}, Case{100, 10}, Case{1000, 100}, Case{-15, -1},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0}})
        EXPECT_EQ(PlayerDamage::reducedDamage(c.damage), c.dealt) << c.damage;
    // 1e30 does not fit an int. The bound also admits a value held at the largest 32-bit int,
    // whose tenth is about 2.1e8, but no negative or small wrapped one.
    EXPECT_GT(PlayerDamage::reducedDamage(1e30f), 1e8f) << "a huge value stays huge rather than wrapping";
}

class Health : public PlayerRoom {
protected:
    int ragdolls(ClusterGame& g) { return static_cast<int>(g.all<PlayerRagdoll>().size()); }
    // Reads the list on that client's room manager object. The middle text tells the kinds of
    // death apart: "killed" stands between a killer and a victim, "fell down" marks a death
    // without a killer.
    int notices(ClusterGame& g, const std::string& middleText) {
        int n = 0;
        for (const WhoKillWho& w : manager(g)->gameObject().getComponent<WhoKilledWho>()->whoKillWho)
            n += w.middleText == middleText ? 1 : 0;
        return n;
    }
    std::vector<ClusterGame*> everyone() { return cluster.games(); }
};

TEST_F(Health, TenHitsOfAHundredLeaveZeroAndTheEleventhKillsOnce) {
    ClusterGame& a = playing("A");
    ClusterGame& b = playing("B");
    ClusterGame& c = enter("C");
    ClusterGame& d = enter("D");
    cluster.runSeconds(0.3);

    PlayerDamage& aOnB = healthOf(b, a);
    // Each 100 is dealt as 10, so ten hits take 100 health to exactly 0. Death needs a value below
    // 0, which the eleventh hit brings.
    for (int hit = 0; hit < 10; ++hit) aOnB.TotalDamage(100);
    cluster.settle();
    for (ClusterGame* g : everyone()) {
        PlayerDamage& h = healthOf(*g, a);
        EXPECT_EQ(h.currentHp, 0) << g->name();
        EXPECT_FALSE(h.weKilled) << g->name() << ": exactly 0 is still alive";
        EXPECT_EQ(h.zivoty->text(), "0") << g->name();
    }
    EXPECT_TRUE(a.logContains("DMG210"));

    aOnB.TotalDamage(100);
    cluster.settle();
    for (ClusterGame* g : everyone()) {
        EXPECT_EQ(playerInt(*g, a, room::kDeaths), 1) << g->name() << " sees the victim's death";
        EXPECT_EQ(playerInt(*g, b, room::kKills), 1) << g->name() << " sees the killer's kill";
        EXPECT_EQ(playerInt(*g, a, room::kKills), 0) << g->name();
        EXPECT_EQ(roomInt(*g, room::kTeam1Score), 1) << g->name() << ": free-for-all players are all team A";
        EXPECT_EQ(notices(*g, "killed"), 1) << g->name();
        EXPECT_EQ(ragdolls(*g), 1) << g->name();
        EXPECT_EQ(copyOf(*g, a), nullptr) << g->name() << ": the dead player's object is gone everywhere";
    }
    const WhoKillWho& notice = manager(c)->gameObject().getComponent<WhoKilledWho>()->whoKillWho.back();
    EXPECT_EQ(notice.killer, "B");
    EXPECT_EQ(notice.killed, "A");

    // Only the owner's ragdoll keeps its camera, until the player is back.
    EXPECT_TRUE(a.first<PlayerRagdoll>()->camera->enabled());
    EXPECT_FALSE(d.first<PlayerRagdoll>()->camera->enabled());
    EXPECT_EQ(Camera::main(a.engine()), a.first<PlayerRagdoll>()->camera.get());
    cluster.runSeconds(PlayerRagdoll::kRespawnDelay + 0.5);
    for (ClusterGame* g : everyone()) {
        ASSERT_NE(copyOf(*g, a), nullptr) << g->name() << " sees A back in play";
        EXPECT_EQ(healthOf(*g, a).currentHp, 100) << g->name();
    }
    EXPECT_FALSE(a.first<PlayerRagdoll>()->camera->enabled());
    EXPECT_EQ(Camera::main(a.engine())->gameObject().path(), creatureOf(a, a).path() + "/Camera");
}

TEST_F(Health, APlayerSpawnedByTheRoomBeforeTheRagdollsTurnLooksThroughItsNewSpider) {
    ClusterGame& a = playing("A");
    ClusterGame& b = playing("B");
    cluster.runSeconds(0.3);
    healthOf(b, a).TotalDamage(2000);
    cluster.settle();
    // The round's restart brings A back before the ragdoll would.
    manager(a)->SpawnPlayer(room::kTeamA);
    cluster.runSeconds(0.2);
    EXPECT_EQ(Camera::main(a.engine())->gameObject().path(), creatureOf(a, a).path() + "/Camera");
    // This passes the moment when the ragdoll would have brought A back. Only A's own player is
    // counted below, as B's copy lives on this client too.
    cluster.runSeconds(PlayerRagdoll::kRespawnDelay);
    int players = 0;
    for (PlayerNetworkController* p : a.all<PlayerNetworkController>()) players += p->isMine() ? 1 : 0;
    EXPECT_EQ(players, 1) << "the ragdoll spawns nobody twice";
}

TEST_F(Health, DamageToTheDeadOnlyWritesItsLogLine) {
    ClusterGame& a = playing("A");
    ClusterGame& b = playing("B");
    cluster.runSeconds(0.3);
    // 2000 is dealt as 200 and kills at once. The second hit is called before the first has
    // settled and meets a player who is already dead: two log lines, but one death and one kill.
    healthOf(b, a).TotalDamage(2000);
    healthOf(b, a).TotalDamage(500);
    cluster.settle();
    EXPECT_EQ(a.log().count("DMG2"), 2);
    EXPECT_EQ(playerInt(a, a, room::kDeaths), 1);
    EXPECT_EQ(playerInt(a, b, room::kKills), 1);
}

TEST_F(Health, TwoKillsForOneTeamAtTheSameMomentBothCount) {
    ClusterGame& a = playing("A", room::kTwoTeams, room::kTeamA);
    ClusterGame& b = playing("B", room::kTwoTeams, room::kTeamA);
    ClusterGame& c = playing("C", room::kTwoTeams, room::kTeamB);
    ClusterGame& d = playing("D", room::kTwoTeams, room::kTeamB);
    cluster.runSeconds(0.3);
    // The kills are made on two clients with no settling in between. If each wrote the score it
    // knew plus one, both would write 1 and a kill would be lost; the 2 below shows that they add
    // up.
    healthOf(a, c).TotalDamage(2000);
    healthOf(b, d).TotalDamage(2000);
    cluster.settle();
    for (ClusterGame* g : everyone()) {
        EXPECT_EQ(roomInt(*g, room::kTeam1Score), 2) << g->name();
        EXPECT_EQ(roomInt(*g, room::kTeam2Score), 0) << g->name();
    }
    // In two-team play a team mate takes no damage.
    healthOf(a, b).TotalDamage(2000);
    // 2000 would kill an enemy. In free-for-all the players are all team A as well and still hurt
    // each other, so this protection has to depend on the mode and not on the team alone.
    cluster.settle();
    EXPECT_EQ(healthOf(b, b).currentHp, 100);
}

TEST_F(Health, AFallIntoAKillVolumeKillsWithoutAKiller) {
    ClusterGame& a = playing("A");
    playing("B");
    ClusterGame& c = enter("C");
    cluster.runSeconds(0.3);
    creatureOf(a, a).transform().setPosition({5, kAbyssY, 5});
    cluster.settle();
    cluster.runSeconds(0.3);
    for (ClusterGame* g : everyone()) {
        EXPECT_EQ(playerInt(*g, a, room::kDeaths), 1) << g->name();
        for (ClusterGame* p : everyone()) EXPECT_EQ(playerInt(*g, *p, room::kKills), 0) << g->name();
        EXPECT_EQ(roomInt(*g, room::kTeam1Score), 0) << g->name();
        EXPECT_EQ(notices(*g, "fell down"), 1) << g->name();
        EXPECT_EQ(notices(*g, "killed"), 0) << g->name();
        EXPECT_EQ(ragdolls(*g), 1) << g->name();
    }
    // The ragdoll lies where the creature fell, not where its object was made.
    EXPECT_NEAR(a.first<PlayerRagdoll>()->transform().position().y, kAbyssY, 2);
    EXPECT_GT(distance(c.first<PlayerRagdoll>()->transform().position(), Vec3{}), 1)
        << "another client's copy was standing on a spawn point";
}

TEST_F(Health, ATeamChangeLeavesARagdollEverywhereAndBringsThePlayerBackInTheNewTeam) {
    ClusterGame& a = playing("A", room::kTwoTeams, room::kTeamA);
    ClusterGame& b = playing("B", room::kTwoTeams, room::kTeamB);
    cluster.runSeconds(0.3);
    // 300 is dealt as 30, so A leaves the old team with 70. The 100 checked after the return is
    // therefore fresh health and not carried over.
    healthOf(b, a).TotalDamage(300);
    cluster.settle();
    manager(a)->joinTeam(room::kTeamB, room::kTeamB);
    cluster.settle();
    for (ClusterGame* g : everyone()) {
        EXPECT_EQ(ragdolls(*g), 1) << g->name();
        EXPECT_EQ(copyOf(*g, a), nullptr) << g->name();
        EXPECT_EQ(playerInt(*g, a, room::kDeaths), 0) << g->name();
        EXPECT_EQ(playerInt(*g, b, room::kKills), 0) << g->name();
    }
    cluster.runSeconds(PlayerRagdoll::kRespawnDelay + 0.5);
    for (ClusterGame* g : everyone()) {
        ASSERT_NE(copyOf(*g, a), nullptr) << g->name();
        EXPECT_EQ(healthOf(*g, a).currentHp, 100) << g->name();
    }
    EXPECT_TRUE(healthOf(b, a).disableDamage) << "A is B's team mate now";
}

TEST_F(Health, ALungeHurtsAnotherPlayerOncePerAttackAndThreeKill) {
    ClusterGame& a = playing("A");
    ClusterGame& b = playing("B");
    kozaskript& spider = facing(a, b);
    for (int attack = 1; attack <= 3; ++attack) {
        facing(a, b);
        spider.attack();
        cluster.runSeconds(spider.dobaUtoku + 0.2);
        cluster.settle();
        // A lunge takes 35: 65 and 30 are left after the first two, and the third goes to -5 and
        // kills. B's player is then gone, so its health is not read after that one.
        if (attack < 3) {
            EXPECT_EQ(healthOf(b, b).currentHp, 100 - 35 * attack) << "attack " << attack;
            EXPECT_EQ(healthOf(a, b).currentHp, 100 - 35 * attack) << "attack " << attack;
        }
    }
    EXPECT_EQ(playerInt(a, b, room::kDeaths), 1);
    EXPECT_EQ(playerInt(b, a, room::kKills), 1);
}

TEST_F(Health, ALungeThatMeetsThePlayerAgainInTheSameAttackHurtsOnce) {
    ClusterGame& a = playing("A");
    ClusterGame& b = playing("B");
    kozaskript& spider = facing(a, b);
    spider.attack();
    PlayerDamage& bOnA = healthOf(a, b);
    // Stops at the first loss of health, while the lunge is still going, so that the same attack
    // has time to meet the copy again.
    ASSERT_TRUE(cluster.stepUntil([&] { return bOnA.currentHp < 100; }, spider.dobaUtoku));
    // B's copy is knocked aside and comes back into the lunge.
    Transform& copy = creatureOf(a, b).transform();
    const Vec3 standing = copy.position();
    copy.setPosition(standing + Vec3{4, 0, 0});
    // These steps apart end the contact, so the return is a new one. A second hit would leave 30
    // in place of 65.
    cluster.step(2);
    copy.setPosition(standing);
    cluster.runSeconds(spider.dobaUtoku);
    cluster.settle();
    EXPECT_EQ(healthOf(b, b).currentHp, 65);
}

TEST_F(Health, AHitShakesTheOwnersOwnCameraAndItComesBack) {
    ClusterGame& a = playing("A");
    ClusterGame& b = playing("B");
    cluster.runSeconds(0.3);
    Camera& camera = *creatureOf(a, a).transform().find("Camera")->gameObject().getComponent<Camera>();
    const Quat rest = camera.transform().localRotation();
    // A hit of 2 is reduced to 0, so the shake has to come from the hit itself and not from lost
    // health.
    healthOf(b, a).TotalDamage(2);
    cluster.settle();
    EXPECT_EQ(healthOf(a, a).currentHp, 100) << "2 deals nothing";
    EXPECT_EQ(healthOf(a, a).zivoty->text(), "100");
    EXPECT_TRUE(healthOf(a, a).camRot.has_value());
    cluster.runSeconds(1);
    EXPECT_LT(angleBetween(camera.transform().localRotation(), rest), 0.05f);
    EXPECT_FALSE(healthOf(b, a).camRot.has_value()) << "nothing shakes on another player's copy";
}

TEST_F(Health, TheSenderIsTheOneTheServiceStampedNotTheOneNamed) {
    ClusterGame& a = playing("A");
    ClusterGame& b = playing("B");
    cluster.runSeconds(0.3);
    // A call from B that names A as its sender, as a doctored client would send it.
    NetworkView& view = *copyOf(a, a)->getComponent<NetworkView>();
    // The call goes straight into A's own view, with B as the stamped sender and A's actor number
    // as the named one. Were the named one used, A would seem to have hurt itself and the death
    // would not be B's kill.
    RpcInfo fromB{b.session().localPlayer(), &view, [&](std::int32_t actor) { return a.room().playerOf(actor); }};
    fromB.sender = a.room().playerOf(b.session().localPlayer().actorNumber());
    view.dispatch("DoDamage", {NetValue(2000.0f), NetValue(PlayerRef{a.session().localPlayer().actorNumber()})}, fromB);
    cluster.settle();
    EXPECT_EQ(playerInt(a, a, room::kDeaths), 1);
    EXPECT_EQ(notices(a, "fell down"), 0) << "B's damage is no fall, whoever the call names";
}

// Dangerous trigger volumes, on one engine without a room.
TEST(PlayerDamageTriggers, RocketsBulletsAndDeadlyVolumesHurtByTheirKind) {
    struct Case {
        const char* tag;
        float hpLeft;
        const char* label;
        bool dead;
    };
    // Volumes take their damage unreduced: the rocket 80 and the bullet 2, which TotalDamage would
    // cut to 8 and 0. The deadly volume takes 1000, so the label reads 100 - 1000 = -900 while the
    // health is held at 0. An untagged volume leaves the label unwritten.
    for (Case c : {Case{"raketa", 20, "20", false}, Case{"bullet", 98, "98", false}, Case{"DeadTrigger", 0, "-900", true},
                   Case{"Untagged", 100, "", false}}) {
        EngineConfig config;
        config.echoLog = false;
        Engine e(std::move(config));
        GameObject* player = nullptr;
        GameObject* danger = nullptr;
        {
            Scene::BuildScope scope(e.activeScene());
            player = &e.createObject("player");
            player->addComponent<BoxCollider>().setSize({1, 1, 1});
            player->addComponent<Rigidbody>().setKinematic(true);
            Label& health = e.createObject("health").addComponent<Label>();
            auto& damage = player->addComponent<PlayerDamage>();
            damage.zivoty = health;
            danger = &e.createObject("danger");
            danger->setTag(c.tag);
            // Boxes of side 1 placed 10 apart do not touch. The volume moves in only after a few
            // frames, so that the contact begins while both objects are already running.
            danger->transform().setPosition({10, 0, 0});
            auto& volume = danger->addComponent<BoxCollider>();
            volume.setSize({1, 1, 1});
            volume.setTrigger(true);
        }
        Ref<GameObject> alive = player;
        e.runFrames(3);
        danger->transform().setPosition({0, 0, 0});
        e.runFrames(3);
        ASSERT_TRUE(alive) << c.tag << ": removed only after 0.2 s";
        PlayerDamage& damage = *player->getComponent<PlayerDamage>();
        EXPECT_EQ(damage.currentHp, c.hpLeft) << c.tag;
        EXPECT_EQ(damage.zivoty->text(), c.label) << c.tag;
        EXPECT_EQ(damage.weKilled, c.dead) << c.tag;
        // 0.3 seconds pass the 0.2 after which a dead player is removed; the reference then turns
        // false.
        e.runSeconds(0.3);
        EXPECT_EQ(static_cast<bool>(alive), !c.dead) << c.tag;
    }
}

}  // namespace
}  // namespace st::test
