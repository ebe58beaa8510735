/*
 * Puts together the playground and item models from boxes, rods, cylinders and spheres. Each
 * function fills its own `MeshBuilder` and returns the built mesh, keeping no state between calls.
 * Paint applies to the shapes added after it, so the order of the lines decides the colours. Each
 * model is built upwards from y = 0, so its origin is at ground level.
 */
#include "content/art/playground_models.h"

#include <cmath>

#include "content/art/surfaces.h"
#include "platform/media/mesh_builder.h"

namespace st {

namespace {
constexpr Color kMetalGrey{0.7f, 0.72f, 0.75f, 1};

// Adds a fish centred on `at` with its head towards +z to a mesh in progress. The measures are
// fractions of `length`, so it scales as a whole; it leaves the builder's paint on the eye colour,
// and callers must paint again before adding more.
void fish(MeshBuilder& b, Vec3 at, float length) {
    b.paint({0.95f, 0.55f, 0.2f, 1});
    b.sphere(at, {length * 0.18f, length * 0.14f, length * 0.4f}, 5, 8);
    b.triangle(at + Vec3{0, 0, -length * 0.38f}, at + Vec3{0, length * 0.18f, -length * 0.6f},
               at + Vec3{0, -length * 0.18f, -length * 0.6f}, {1, 0, 0});
    // The tail has no thickness, so the same triangle is added again facing the other way to be
    // seen from both sides.
    b.triangle(at + Vec3{0, 0, -length * 0.38f}, at + Vec3{0, length * 0.18f, -length * 0.6f},
               at + Vec3{0, -length * 0.18f, -length * 0.6f}, {-1, 0, 0});
    b.paint({0.05f, 0.05f, 0.05f, 1});
    for (float x : {-1.0f, 1.0f}) b.sphere(at + Vec3{x * length * 0.13f, length * 0.04f, length * 0.28f}, Vec3{1, 1, 1} * (length * 0.03f), 3, 4);
}
}  // namespace

MeshPtr ballMesh() {
    MeshBuilder b;
    const Color stripes[] = {{0.95f, 0.2f, 0.2f, 1}, Color::white(), {0.2f, 0.45f, 0.95f, 1}, Color::white(), {0.98f, 0.85f, 0.2f, 1}, Color::white()};
    const int sides = 12;
    for (int k = 0; k < sides; ++k) {
        b.paint(stripes[k % 6]);
        for (int r = 0; r < 8; ++r) {
            // A point on a sphere of radius 0.5, raised by 0.5 so the ball rests on the ground.
            // `ring` runs from 0 at the top to 8 at the bottom, `side` goes round in twelfths.
            auto p = [&](int ring, int side) {
                float t = 3.14159265f * ring / 8, a = 6.2831853f * side / sides;
                return Vec3{std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a)} * 0.5f + Vec3{0, 0.5f, 0};
            };
            // The patch's middle measured from the ball's centre, which gives the outward
            // direction; without taking off the 0.5 lift it would tilt upwards.
            Vec3 mid = (p(r, k) + p(r + 1, k + 1)) * 0.5f - Vec3{0, 0.5f, 0};
            // At each pole one edge of the patch shrinks to a point, so a triangle takes the place
            // of a quad with two equal corners.
            if (r == 0) b.triangle(p(0, k), p(1, k + 1), p(1, k), mid);
            else if (r == 7) b.triangle(p(7, k), p(7, k + 1), p(8, k), mid);
            else b.quad(p(r, k), p(r, k + 1), p(r + 1, k + 1), p(r + 1, k), mid);
        }
    }
    return b.build("Ball");
}

MeshPtr sandpitMesh() {
    MeshBuilder b;
    b.paint(Color::white(), kSand);
    b.boxOnGround({0, 0.12f, 0}, {3.8f, 0.24f, 3.8f});
    b.paint({0.75f, 0.55f, 0.35f, 1}, kWood);
    for (float k : {-1.0f, 1.0f}) {
        b.boxOnGround({0, 0.17f, k * 2.0f}, {4.3f, 0.34f, 0.3f});
        // These boards fit between the other two: the inner faces there lie at 2.0 - 0.15 = 1.85,
        // which leaves 3.7.
        b.boxOnGround({k * 2.0f, 0.17f, 0}, {0.3f, 0.34f, 3.7f});
    }
    b.paint({0.95f, 0.3f, 0.25f, 1});
    b.frustum({0.8f, 0.24f, 0.6f}, 0.18f, 0.24f, 0.35f, 8);  // a bucket
    b.paint({0.2f, 0.5f, 0.9f, 1});
    b.rod({-0.6f, 0.3f, -0.5f}, {-0.2f, 0.7f, -0.3f}, 0.03f, 5);  // and a spade
    b.box({-0.66f, 0.27f, -0.53f}, {0.16f, 0.04f, 0.2f});
    return b.build("Sandpit");
}

MeshPtr slideMesh() {
    MeshBuilder b;
    b.paint(kMetalGrey, kMetal);
    for (float x : {-0.55f, 0.55f}) {
        b.rod({x, 0, -2.0f}, {x, 2.2f, -2.0f}, 0.06f, 6);
        b.rod({x, 0, -1.4f}, {x, 2.2f, -1.4f}, 0.06f, 6);
    }
    // Rungs at 0.4 to 2.0, the last one a step below the platform at 2.2.
    for (int k = 1; k <= 5; ++k) b.rod({-0.55f, k * 0.4f, -2.0f}, {0.55f, k * 0.4f, -2.0f}, 0.04f, 5);
    b.paint({0.95f, 0.3f, 0.2f, 1});
    b.box({0, 2.2f, -1.7f}, {1.3f, 0.1f, 0.8f});
    // The chute down to the front.
    b.push({0, 1.15f, 0.4f}, Quat::euler(31, 0, 0));
    b.paint({0.2f, 0.55f, 0.95f, 1});
    b.box({0, 0, 0}, {1.0f, 0.06f, 4.2f});
    b.paint({0.95f, 0.8f, 0.15f, 1});
    // Still inside the pushed frame, so the side walls tilt with the chute.
    for (float x : {-0.52f, 0.52f}) b.box({x, 0.12f, 0}, {0.06f, 0.24f, 4.2f});
    b.pop();
    return b.build("Slide");
}

MeshPtr carouselMesh() {
    MeshBuilder b;
    b.paint({0.5f, 0.5f, 0.5f, 1}, kConcrete);
    b.cylinder({}, 0.4f, 0.15f, 10);
    const Color wedges[] = {{0.95f, 0.25f, 0.2f, 1}, {0.98f, 0.85f, 0.2f, 1}, {0.2f, 0.6f, 0.3f, 1}, {0.2f, 0.45f, 0.95f, 1}};
    // Eight wedges of an eighth turn make the plate, each with a top, an underside 0.1 lower and a
    // piece of rim. With four colours, opposite wedges match.
    for (int k = 0; k < 8; ++k) {
        float a0 = k * 0.785398f, a1 = (k + 1) * 0.785398f;
        b.paint(wedges[k % 4]);
        Vec3 c{0, 0.3f, 0}, p0{std::cos(a0) * 1.75f, 0.3f, std::sin(a0) * 1.75f}, p1{std::cos(a1) * 1.75f, 0.3f, std::sin(a1) * 1.75f};
        b.triangle(c, p0, p1, {0, 1, 0});
        b.triangle(c - Vec3{0, 0.1f, 0}, p0 - Vec3{0, 0.1f, 0}, p1 - Vec3{0, 0.1f, 0}, {0, -1, 0});
        b.quad(p0, p1, p1 - Vec3{0, 0.1f, 0}, p0 - Vec3{0, 0.1f, 0}, (p0 + p1) * 0.5f);
    }
    b.paint(kMetalGrey, kMetal);
    b.cylinder({0, 0.3f, 0}, 0.08f, 1.0f, 8);
    for (int k = 0; k < 4; ++k) {
        float a = k * 1.5708f;
        Vec3 out{std::cos(a) * 1.5f, 0, std::sin(a) * 1.5f};
        // Each rail slopes from the pole at 1.2 down to the plate's surface at 0.3, inside the
        // 1.75 edge.
        b.rod(Vec3{0, 1.2f, 0}, out + Vec3{0, 0.3f, 0}, 0.04f, 5);
    }
    return b.build("Carousel");
}

MeshPtr trampolineMesh() {
    MeshBuilder b;
    b.paint(kMetalGrey, kMetal);
    for (int k = 0; k < 6; ++k) {
        float a = k * 1.0472f;
        b.rod({std::cos(a) * 1.4f, 0, std::sin(a) * 1.4f}, {std::cos(a) * 1.45f, 0.7f, std::sin(a) * 1.45f}, 0.05f, 5);
    }
    b.paint({0.2f, 0.45f, 0.95f, 1});
    b.frustum({0, 0.62f, 0}, 1.55f, 1.55f, 0.12f, 16, false);
    b.paint({0.12f, 0.12f, 0.14f, 1}, kFabric);
    // The mat's top at 0.70 stays below the rim's at 0.74.
    b.cylinder({0, 0.66f, 0}, 1.35f, 0.04f, 16);
    return b.build("Trampoline");
}

MeshPtr gnomeMesh() {
    MeshBuilder b;
    b.paint({0.2f, 0.35f, 0.75f, 1});
    b.frustum({}, 0.22f, 0.16f, 0.35f, 8);
    b.paint({0.95f, 0.8f, 0.68f, 1});
    b.sphere({0, 0.45f, 0}, {0.13f, 0.13f, 0.13f}, 5, 8);
    b.paint({0.95f, 0.95f, 0.95f, 1});
    b.cone({0, 0.2f, 0.06f}, 0.13f, 0.28f, 7);  // the beard
    b.paint({0.9f, 0.15f, 0.15f, 1});
    b.cone({0, 0.52f, 0}, 0.15f, 0.35f, 8);  // the hat
    b.paint({0.3f, 0.2f, 0.12f, 1});
    b.box({0, 0.03f, 0.05f}, {0.3f, 0.06f, 0.3f});
    return b.build("Gnome");
}

MeshPtr multiItemMesh() {
    MeshBuilder b;
    b.paint({0.85f, 0.85f, 0.88f, 1}, kMetal);
    b.cylinder({}, 0.3f, 0.3f, 12);
    b.paint({0.2f, 0.6f, 0.9f, 1});
    // The label is 0.01 wider than the tin; at the same radius the two surfaces would flicker
    // through each other.
    b.cylinder({0, 0.08f, 0}, 0.31f, 0.14f, 12, false);
    fish(b, {0, 0.42f, 0}, 0.5f);
    return b.build("CatFoodTin");
}

MeshPtr teleportMesh() {
    MeshBuilder b;
    b.paint({0.3f, 0.3f, 0.35f, 1}, kMetal);
    b.cylinder({}, 1.0f, 0.1f, 16);
    b.paint({0.4f, 0.95f, 1.0f, 1});
    b.frustum({0, 0.1f, 0}, 0.85f, 0.85f, 0.05f, 16, false);
    b.paint({0.7f, 1.0f, 1.0f, 1});
    b.cylinder({0, 0.1f, 0}, 0.4f, 0.03f, 12);
    return b.build("Teleport");
}

MeshPtr foodBowlMesh() {
    MeshBuilder b;
    b.paint({0.9f, 0.25f, 0.3f, 1});
    b.frustum({}, 0.45f, 0.6f, 0.3f, 14);
    b.paint({0.55f, 0.35f, 0.2f, 1});
    // The filling must stay narrower than the bowl, which is about 0.56 in radius at this height.
    b.cylinder({0, 0.22f, 0}, 0.5f, 0.05f, 14);
    b.paint({0.75f, 0.5f, 0.3f, 1});
    for (int k = 0; k < 9; ++k) {
        float a = k * 0.7f;
        // The distance from the middle cycles through 0, 0.125 and 0.25. The product is a float
        // before the division by 2; bracketing `(k % 3) / 2` would divide integers and lose the
        // middle step.
        b.sphere({std::cos(a) * 0.25f * (k % 3) / 2, 0.3f, std::sin(a) * 0.25f * (k % 3) / 2}, {0.07f, 0.05f, 0.07f}, 3, 5);
    }
    return b.build("FoodBowl");
}

MeshPtr foodMesh() {
    MeshBuilder b;
    b.paint({0.95f, 0.95f, 0.92f, 1});
    b.frustum({}, 0.3f, 0.42f, 0.06f, 14);
    fish(b, {0, 0.2f, 0}, 0.6f);
    return b.build("Food");
}

MeshPtr skateboardMesh() {
    MeshBuilder b;
    b.paint({0.9f, 0.3f, 0.15f, 1}, kWood);
    b.box({0, 0.12f, 0}, {0.22f, 0.03f, 0.8f});
    b.paint({0.7f, 0.72f, 0.75f, 1});
    for (float z : {-0.26f, 0.26f}) b.box({0, 0.085f, z}, {0.18f, 0.04f, 0.05f});
    b.paint({0.95f, 0.95f, 0.85f, 1});
    for (float z : {-0.26f, 0.26f})
        for (float x : {-0.1f, 0.1f}) {
            // A cylinder stands along y, so a quarter turn about z lays it across the board as a
            // wheel. Its radius equals the 0.04 height of its centre, so it just touches the
            // ground.
            b.push({x, 0.04f, z}, Quat::euler(0, 0, 90));
            // Starting half the width back centres the wheel on x.
            b.cylinder({0, -0.02f, 0}, 0.04f, 0.04f, 8);
            b.pop();
        }
    return b.build("Skateboard");
}

}  // namespace st
