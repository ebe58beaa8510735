// The mesh builder's solids face outwards, carry their paint and sit where
// their frames put them.
#include <gtest/gtest.h>

#include <functional>

#include "platform/media/mesh_builder.h"

namespace st {
namespace {

// Every triangle's front (cross(b - a, c - a)) points away from `inside`.
void expectOutward(const Mesh& m, Vec3 inside) {
    // An empty mesh would pass the loop below without a single check. ASSERT leaves only this
    // helper, not the test that calls it.
    ASSERT_FALSE(m.triangles.empty());
    for (std::size_t t = 0; t < m.triangles.size(); t += 3) {
        Vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]], c = m.vertices[m.triangles[t + 2]];
        Vec3 front = cross(b - a, c - a);
        Vec3 middle = (a + b + c) / 3.0f;
        // For a convex solid, the line from a point inside to the middle of a face runs outwards,
        // so a front facing the same way gives a positive product.
        EXPECT_GT(dot(front, middle - inside), 0) << "triangle " << t / 3;
        // The vertex normals agree with the face.
        EXPECT_GT(dot(m.normals[m.triangles[t]], front), 0) << "triangle " << t / 3;
    }
}

TEST(MeshBuilder, EverySolidFacesOutwardsWithItsBounds) {
    struct Solid {
        const char* name;
        std::function<void(MeshBuilder&)> make;
        // A point inside the solid, then the corners of the box it should fill.
        Vec3 inside, min, max;
    };
    // A box is placed by its centre: centre 1, 2, 3 and size 2, 4, 6 fill 0, 0, 0 to 2, 4, 6.
    // Gable, hip, cylinder and cone stand on their position instead, so their lowest y is 0. A rod
    // runs from one point to the other.
    const Solid solids[] = {
        {"box", [](MeshBuilder& b) { b.box({1, 2, 3}, {2, 4, 6}); }, {1, 2, 3}, {0, 0, 0}, {2, 4, 6}},
        {"gable", [](MeshBuilder& b) { b.gable({0, 0, 0}, {4, 2, 6}); }, {0, 0.5f, 0}, {-2, 0, -3}, {2, 2, 3}},
        {"hip", [](MeshBuilder& b) { b.hip({0, 0, 0}, {4, 2, 6}, 1); }, {0, 0.5f, 0}, {-2, 0, -3}, {2, 2, 3}},
        {"cylinder", [](MeshBuilder& b) { b.cylinder({0, 0, 0}, 1, 3, 12); }, {0, 1.5f, 0}, {-1, 0, -1}, {1, 3, 1}},
        {"cone", [](MeshBuilder& b) { b.cone({0, 0, 0}, 1, 2, 9); }, {0, 0.5f, 0}, {-1, 0, -1}, {1, 2, 1}},
        {"sphere", [](MeshBuilder& b) { b.sphere({0, 0, 0}, {1, 2, 1}, 6, 8); }, {}, {-1, -2, -1}, {1, 2, 1}},
        {"faceted sphere", [](MeshBuilder& b) { b.sphere({0, 0, 0}, {1, 1, 1}, 5, 7, true); }, {}, {-1, -1, -1}, {1, 1, 1}},
        {"rod", [](MeshBuilder& b) { b.rod({0, 0, 0}, {3, 0, 0}, 0.5f, 8); }, {1.5f, 0, 0}, {0, -0.5f, -0.5f}, {3, 0.5f, 0.5f}},
    };
    for (const Solid& s : solids) {
        SCOPED_TRACE(s.name);
        MeshBuilder b;
        s.make(b);
        auto m = b.build(s.name);
        expectOutward(*m, s.inside);
        // Round solids are polygons: within a few sides' worth of their radius.
        const Vec3 lo = m->bounds.min(), hi = m->bounds.max();
        for (auto axis : {&Vec3::x, &Vec3::y, &Vec3::z}) {
            // With nine sides and corners on a radius of 1, the side opposite a corner reaches
            // only cos(20 degrees), about 0.94, which the 0.15 allows for.
            EXPECT_NEAR(lo.*axis, s.min.*axis, 0.15f);
            EXPECT_NEAR(hi.*axis, s.max.*axis, 0.15f);
        }
    }
}

TEST(MeshBuilder, PaintAndFramesReachEveryVertex) {
    MeshBuilder b;
    // Paint stays in force for what is built after it, until the next paint call.
    b.paint({1, 0, 0, 1}, 3);
    b.box({0, 0, 0}, {1, 1, 1});
    b.push({10, 0, 0}, Quat::euler(0, 90, 0), {2, 2, 2});
    b.paint({0, 0, 1, 1}, 5);
    b.box({0, 0, 1}, {1, 1, 1});  // a unit forward in the turned, doubled frame: x + 2
    // Restores the frame but not the paint.
    b.pop();
    b.box({0, 5, 0}, {1, 1, 1});  // back in the outer frame, still blue
    auto m = b.build("Painted");
    ASSERT_EQ(m->colors.size(), m->vertices.size());
    ASSERT_EQ(m->surfaces.size(), m->vertices.size());
    // The three boxes have equally many vertices and are stored in the order they were built, so a
    // third of the total is where the next box begins.
    const std::size_t perBox = m->vertices.size() / 3;
    EXPECT_EQ(m->colors[0], (Color{1, 0, 0, 1}));
    EXPECT_EQ(m->surfaces[0], 3);
    EXPECT_EQ(m->colors[perBox], (Color{0, 0, 1, 1}));
    EXPECT_EQ(m->surfaces[2 * perBox], 5);
    float minX = 1e9f, maxX = -1e9f;
    for (std::size_t i = perBox; i < 2 * perBox; ++i) {
        minX = std::min(minX, m->vertices[i].x);
        maxX = std::max(maxX, m->vertices[i].x);
    }
    // The centre is 10 + 2 * 1 = 12 and the unit box is doubled to 2, so it spans 11 to 13.
    EXPECT_NEAR(minX, 11, 1e-4f);
    EXPECT_NEAR(maxX, 13, 1e-4f);
    // 5 plus half a unit. Had the doubled frame still been in force, the top would be at 2 * 5.5 =
    // 11.
    EXPECT_NEAR(m->bounds.max().y, 5.5f, 1e-4f);
    EXPECT_TRUE(b.empty()) << "building hands the mesh over";
}

TEST(MeshBuilder, FacesWithoutAreaAreLeftOut) {
    MeshBuilder b;
    // Three points on one line enclose no area, and a rod whose ends coincide has no direction to
    // build along. Both are skipped without a failure.
    b.triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0});
    b.rod({1, 1, 1}, {1, 1, 1}, 0.2f, 6);
    EXPECT_TRUE(b.empty());
}

}  // namespace
}  // namespace st
