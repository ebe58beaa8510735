/*
 * Builds a person with an agent, runs the engine for a number of frames, then reads the result
 * from outside: position, facing, reported activity and the clip that plays. The person starts at
 * the origin and the waypoints lie on the axes, so one coordinate tells how far it has come on a
 * leg. Tests change the world between runs, by switching a holder child, setting the health or
 * moving the player, and the agent has to react in the frames that follow. The last test leaves
 * the shared person aside and builds its own engines with physics.
 */
#include "platform/kits/townsperson_agent.h"

#include "kits_fixture.h"
#include "platform/media/legacy_animation.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"

namespace st::test {
namespace {

// A townsperson as the town builds one: the AI, its two state holders and
// its legacy animation with the three clips.
class AgentTest : public KitsTest {
protected:
    void SetUp() override {
        person = &engine.createObject("woman");
        states = &engine.createObject("States", person);
        animationStates = &engine.createObject("AnimationStates", person);
        animation = &person->addComponent<LegacyAnimation>();
        // The clips have no keys, so playing one does not move the person; a change of position
        // comes from the agent.
        for (const char* clip : {"idle", "walk", "run"}) animation->addClip(AnimationClip{clip, 1, WrapMode::Loop, {}});
        agent = &person->addComponent<TownspersonAgent>();
        agent->waypoints = {{0, 0, 10}, {10, 0, 10}};
    }
    Vec3 where() const { return person->transform().position(); }
    // Runs after SetUp, so the agent exists before the player does. The object is named "spider";
    // the tag is what marks it as the player.
    GameObject& ninja(Vec3 at) {
        GameObject& p = engine.createObject("spider");
        p.setTag("PlayerNinja");
        p.transform().setPosition(at);
        return p;
    }

    GameObject* person = nullptr;
    GameObject* states = nullptr;
    GameObject* animationStates = nullptr;
    LegacyAnimation* animation = nullptr;
    TownspersonAgent* agent = nullptr;
};

TEST_F(AgentTest, WalksFromWaypointToWaypointAtWalkingPace) {
    seconds(2);
    EXPECT_EQ(agent->activity(), TownspersonAgent::Activity::Walking);
    EXPECT_NEAR(where().z, 2 * agent->walkSpeed, 0.05f) << "straight at the first waypoint";
    EXPECT_EQ(animation->currentClip(), "walk");

    seconds(8);  // past the first waypoint, on to the second
    // Indices start at 0, so 1 is the second waypoint, {10, 0, 10}: x grows while z stays near 10.
    EXPECT_EQ(agent->nextWaypoint(), 1u);
    EXPECT_GT(where().x, 1.0f);
    EXPECT_NEAR(where().z, 10.0f, 0.6f);

    seconds(30);  // and round again
    float travelled = 0;
    Vec3 last = where();
    // Adds up the steps of single frames, because the straight distance from start to end would
    // come out too short if a corner lay between them.
    for (int i = 0; i < 100; ++i) {
        engine.frame();
        travelled += distance(where(), last);
        last = where();
    }
    EXPECT_LE(travelled, 2 * agent->walkSpeed + 1e-3f) << "never faster than walking";
    EXPECT_GT(travelled, agent->walkSpeed);
}

TEST_F(AgentTest, StopsWhileItsStatesHolderIsOff) {
    seconds(1);
    states->setActive(false);
    // Taken after the switch but before the next frame, so even one further step would show.
    Vec3 here = where();
    seconds(3);
    EXPECT_EQ(where(), here);
    EXPECT_EQ(agent->activity(), TownspersonAgent::Activity::Asleep);

    states->setActive(true);
    seconds(1);
    EXPECT_GT(distance(where(), here), 1.0f);
}

TEST_F(AgentTest, LeavesItsAnimationAloneWhileTheAnimationHolderIsOff) {
    // Off before the first frame, so the count of "walk" plays below starts from nothing.
    animationStates->setActive(false);
    seconds(1);
    EXPECT_EQ(animation->countPlays("walk"), 0);
    EXPECT_GT(where().z, 1.0f) << "it still walks";
    animationStates->setActive(true);
    engine.frame();
    EXPECT_EQ(animation->currentClip(), "walk") << "catches up when switched back on";
}

TEST_F(AgentTest, StandsWhileKnockedOut) {
    seconds(1);
    // No call announces the change: the agent has to find the new health by itself in the next
    // frames.
    agent->health = 0;
    Vec3 here = where();
    seconds(2);
    EXPECT_EQ(where(), here);
    EXPECT_EQ(agent->activity(), TownspersonAgent::Activity::KnockedOut);
    agent->health = 2;
    seconds(1);
    EXPECT_EQ(agent->activity(), TownspersonAgent::Activity::Walking);
}

TEST_F(AgentTest, TurnsAwayFromThePlayerNinjaWhenItComesClose) {
    GameObject& spider = ninja({0, 0, 40});
    seconds(1);
    EXPECT_EQ(agent->activity(), TownspersonAgent::Activity::Walking) << "far away: no fuss";

    // The person is walking towards +z, so z + 3 lies on its path and fleeing means facing -z. A
    // forward z below -0.9 allows about 25 degrees to either side.
    spider.transform().setPosition(where() + Vec3{0, 0, 3});  // right in front
    seconds(2);
    EXPECT_EQ(agent->activity(), TownspersonAgent::Activity::Fleeing);
    EXPECT_EQ(animation->currentClip(), "run");
    EXPECT_LT(person->transform().forward().z, -0.9f) << "faces away";
    // It started 3 units away, so more than 5 shows that it ran and did not merely turn.
    EXPECT_GT(distance(where(), spider.transform().position()), 5.0f);

    spider.transform().setPosition({0, 0, 100});
    seconds(1);
    EXPECT_EQ(agent->activity(), TownspersonAgent::Activity::Walking) << "calm again, back to its round";
}

TEST_F(AgentTest, WalksThroughItsControllerOrItsBody) {
    for (bool controller : {true, false}) {
        // A new engine for each pass, so the man with a body never meets the one with a
        // controller. Neither has holder children or an animation, and the agent must walk without
        // them.
        Engine e(config());
        auto& ground = e.createObject("ground").addComponent<BoxCollider>();
        ground.setSize({100, 1, 100});
        // The box is 1 high and centred at -0.5, which puts its top at y = 0.
        ground.transform().setPosition({0, -0.5f, 0});
        GameObject& p = e.createObject("man");
        p.transform().setPosition({0, 1.05f, 0});
        if (controller) {
            p.addComponent<CharacterController>();
        } else {
            p.addComponent<CapsuleCollider>();
            auto& body = p.addComponent<Rigidbody>();
            // Without this the physics could tip the capsule over as it is pushed along.
            body.setFreezeRotation(true);
        }
        auto& a = p.addComponent<TownspersonAgent>();
        a.waypoints = {{0, 0, 20}};
        e.runSeconds(2);
        Vec3 at = p.transform().position();
        EXPECT_NEAR(at.z, 2 * a.walkSpeed, 0.15f) << (controller ? "controller" : "body");
        EXPECT_NEAR(at.y, 1.0f, 0.06f) << "on the ground";
    }
}

}  // namespace
}  // namespace st::test
