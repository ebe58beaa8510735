/*
 * Checks the questions game code can ask the world: overlap with a sphere, raycasts with filters,
 * closest points, bounds and the number of colliders. Queries are made straight after the scene is
 * built or changed, often with no frame in between, so they have to see current transforms and
 * switches. Results are compared by object name through one helper, and the distances are chosen
 * so that one wrongly included or skipped collider changes the answer.
 */
#include <algorithm>

#include "physics_fixture.h"

namespace st::test {
namespace {

using QueryTest = PhysicsTest;

// Keeps the order of the colliders, so the comparisons below also check that results come in order
// of creation.
std::vector<std::string> names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders) out.push_back(c->gameObject().name());
    return out;
}

TEST_F(QueryTest, OverlapSphereFindsWhatTouchesItIncludingTheCallersOwn) {
    CharacterController& cc = controller("spider", {0, 1, 0});
    box("crate near", {1.8f, 1, 0}, {1, 1, 1});        // its face 1.3 from the centre
    // Its near face is 1.7 from the centre, inside the radius of 2; the far crate's face is 3.5
    // away.
    dynamicBox("barrel near", {0, 1, -2.2f}, {1, 1, 1});
    box("zone", {-2.4f, 1, 0}, {1, 1, 1}, true);        // a trigger, 1.9 away
    box("crate far", {4, 1, 0}, {1, 1, 1});
    // This box and the inactive one stand right beside the centre, so only being switched off can
    // keep them out of the results.
    GameObject& off = box("switched off", {0.5f, 1, 0.5f}, {1, 1, 1});
    off.getComponent<BoxCollider>()->setEnabled(false);
    GameObject& asleep = box("inactive", {-0.5f, 1, 0.5f}, {1, 1, 1});
    asleep.setActive(false);

    Vec3 centre = cc.transform().position();
    EXPECT_EQ(names(world.overlapSphere(centre, 2)),
              (std::vector<std::string>{"spider", "crate near", "barrel near", "zone"}));
    // The last argument leaves triggers out, which removes the zone and nothing else.
    EXPECT_EQ(names(world.overlapSphere(centre, 2, false)),
              (std::vector<std::string>{"spider", "crate near", "barrel near"}));
    // Just short of the near crate's face at 1.3, so the spider's own collider is all that
    // remains.
    EXPECT_EQ(names(world.overlapSphere(centre, 1.2f)), (std::vector<std::string>{"spider"}));
}

TEST_F(QueryTest, OverlapSphereSeesWhereGameCodeMovedThingsThisFrame) {
    GameObject& crate = box("crate", {10, 0, 0}, {1, 1, 1});
    engine.frame();
    crate.transform().setPosition({0, 0, 0});
    // No frame has run since the move. Going by the old place, 10 units off, the query would find
    // nothing.
    EXPECT_EQ(names(world.overlapSphere({}, 1)), (std::vector<std::string>{"crate"}));
}

TEST_F(QueryTest, OverlapSphereFindsTheChildColliderOfABody) {
    GameObject& car = object("car", {0, 0, 0});
    GameObject& bumper = engine.createObject("bumper", &car);
    bumper.transform().setLocalPosition({0, 0, 3});
    bumper.addComponent<BoxCollider>();
    car.addComponent<BoxCollider>();
    auto& rb = car.addComponent<Rigidbody>();
    rb.setKinematic(true);
    // The sphere reaches back to z = 3.3 and meets the bumper, which spans 2.5 to 3.5. The car's
    // own box ends at 0.5, so the child is found alone but still names the parent's body.
    auto found = world.overlapSphere({0, 0, 3.8f}, 0.5f);
    ASSERT_EQ(names(found), (std::vector<std::string>{"bumper"}));
    EXPECT_EQ(found[0]->attachedRigidbody(), &rb);
}

TEST_F(QueryTest, RaycastMeetsTheNearestColliderThatTheFilterLetsStopIt) {
    box("wall", {0, 1, 10}, {4, 2, 1});  // its near face at z = 9.5
    box("zone", {0, 1, 5}, {4, 2, 1}, true);
    dynamicBox("crate", {0, 1, 7}, {1, 1, 1});
    GameObject& spider = box("spider", {0, 1, 2}, {1, 1, 1});
    GameObject& leg = engine.createObject("leg", &spider);
    // A world position, so the leg's near face is at z = 2.5. If ignoring the spider did not cover
    // its children, the ray would stop there and not at the crate.
    leg.transform().setPosition({0, 1, 3});
    leg.addComponent<BoxCollider>().setSize({1, 1, 1});

    struct Case {
        const char* what;
        RaycastFilter filter;
        const char* hit;
        float distance;
    };
    // The other two filters are copies of this one with a single field changed, so a different hit
    // comes from that field alone.
    RaycastFilter ignoreSpider;
    ignoreSpider.ignore = &spider;
    RaycastFilter scenery = ignoreSpider;
    scenery.movingBodies = false;
    RaycastFilter withTriggers = ignoreSpider;
    withTriggers.triggers = true;
    const Case cases[] = {
        {"everything solid", {}, "spider", 1.5f},
        {"the spider and its parts let it through", ignoreSpider, "crate", 6.5f},
        {"only scenery", scenery, "wall", 9.5f},
        {"triggers too", withTriggers, "zone", 4.5f},
    };
    // The ray starts at z = 0 along +z, so each distance is the near face's z: spider 1.5, zone
    // 4.5, crate 6.5, wall 9.5.
    for (const Case& c : cases) {
        auto hit = world.raycast({0, 1, 0}, {0, 0, 1}, 20, c.filter);
        // Stops the test on a miss, since the lines below read through hit.
        ASSERT_TRUE(hit) << c.what;
        EXPECT_EQ(hit->collider->gameObject().name(), c.hit) << c.what;
        EXPECT_NEAR(hit->distance, c.distance, 0.02f) << c.what;
        EXPECT_NEAR(hit->normal.z, -1, 0.01f) << c.what;
    }
    // The wall's face at 9.5 is beyond the length of 9, and this filter lets the ray pass
    // everything nearer.
    EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, 1}, 9, scenery)) << "the wall is out of reach";
    EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, -1}, 20)) << "nothing behind";
    EXPECT_FALSE(world.raycast({0, 1, 0}, {0, 0, 0}, 20)) << "no direction";
}

TEST_F(QueryTest, ClosestPointOnBoundsInsideAndOutside) {
    struct Case {
        Vec3 query, expected;
    };
    GameObject& crate = box("crate", {10, 0, 0}, {2, 4, 2});
    auto& c = *crate.getComponent<BoxCollider>();
    // The crate spans 9 to 11 in x, -2 to 2 in y and -1 to 1 in z. Each coordinate is clamped to
    // its own range, so (14, 9, -7) becomes (11, 2, -1).
    for (Case k : {Case{{10.5f, 1, -0.5f}, {10.5f, 1, -0.5f}},  // inside: the point itself
                   Case{{14, 1, 0}, {11, 1, 0}},                // beside a face
                   Case{{14, 9, -7}, {11, 2, -1}},              // off a corner
                   Case{{10, -3, 0}, {10, -2, 0}}}) {
        Vec3 p = c.closestPointOnBounds(k.query);
        EXPECT_NEAR(p.x, k.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, k.expected.y, 1e-5f);
        EXPECT_NEAR(p.z, k.expected.z, 1e-5f);
    }
}

TEST_F(QueryTest, BoundsFollowRotationScaleAndCentre) {
    GameObject& crate = box("crate", {0, 0, 0}, {1, 1, 1});
    crate.transform().setRotation(Quat::euler(0, 45, 0));
    Bounds b = crate.getComponent<BoxCollider>()->bounds();
    // Half the diagonal of a unit square, 0.707: the bounds stay aligned to the axes and grow to
    // hold the turned box.
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f) / 2, 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-4f);

    GameObject& ball = object("ball", {1, 2, 3});
    ball.transform().setLocalScale({2, 3, 1});
    auto& sphere = ball.addComponent<SphereCollider>();
    sphere.setCenter({0, 1, 0});
    b = sphere.bounds();
    // 2 + 1 * 3 = 5, from the ball's y, the offset and the y scale. The radius is the default 0.5
    // times the largest scale, 3, giving 1.5 even along x.
    EXPECT_NEAR(b.center.y, 5.0f, 1e-4f) << "the centre offset is scaled too";
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-4f) << "the largest scale sets the radius";

    GameObject& person = object("person", {});
    auto& capsule = person.addComponent<CapsuleCollider>();
    capsule.setRadius(0.3f);
    capsule.setHeight(1.8f);
    b = capsule.bounds();
    // The height includes the round ends: 1.8 / 2 = 0.9, with no radius added. Lying down swaps
    // the x and y extents.
    EXPECT_NEAR(b.extents.y, 0.9f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 0.3f, 1e-4f);
    person.transform().setRotation(Quat::euler(0, 0, 90));  // lying down
    b = capsule.bounds();
    EXPECT_NEAR(b.extents.x, 0.9f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.3f, 1e-4f);
}

TEST_F(QueryTest, CollidersLeaveTheWorldWithTheirObjects) {
    GameObject& crate = box("crate", {}, {1, 1, 1});
    EXPECT_EQ(world.colliderCount(), 1u);
    // Switching the object off or on changes the count at once, without a frame; after destroy the
    // test runs one before it looks.
    crate.setActive(false);
    EXPECT_EQ(world.colliderCount(), 0u);
    crate.setActive(true);
    EXPECT_EQ(world.colliderCount(), 1u);
    engine.destroy(&crate);
    engine.frame();
    EXPECT_EQ(world.colliderCount(), 0u);
    EXPECT_TRUE(world.overlapSphere({}, 5).empty());
}

}  // namespace
}  // namespace st::test
