/*
 * Checks the primitive meshes, and the step that turns a running engine's objects into a list of
 * things to draw. The mesh tests look at plain geometry: size, vertex count, winding, and bounds
 * under a transform. The last test builds a small scene, runs it for half a second so that
 * particles are born, then collects a view and compares it with the objects that should be in it.
 */
#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/media/camera.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"
#include "platform/media/render_view.h"

namespace st::test {
namespace {

TEST(Mesh, PrimitivesHaveTheirUsualSizes) {
    struct Case {
        PrimitiveShape shape;
        Vec3 size;
        // The count 24 fits six faces with four corners each, and 121 an 11 by 11 grid of points.
        int vertices;  // 0: not fixed
    } cases[] = {
        {PrimitiveShape::Box, {1, 1, 1}, 24},     {PrimitiveShape::Plane, {10, 0, 10}, 121},
        {PrimitiveShape::Sphere, {1, 1, 1}, 0},   {PrimitiveShape::Capsule, {1, 2, 1}, 0},
        {PrimitiveShape::Cylinder, {1, 2, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.shape));
        MeshPtr m = Mesh::primitive(c.shape);
        Vec3 size = m->bounds.size();
        EXPECT_NEAR(size.x, c.size.x, 1e-3);
        EXPECT_NEAR(size.y, c.size.y, 1e-3);
        EXPECT_NEAR(size.z, c.size.z, 1e-3);
        EXPECT_NEAR(m->bounds.center.length(), 0, 1e-4);
        if (c.vertices) {
            EXPECT_EQ(m->vertexCount(), c.vertices);
        }
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        // Stops the test here on a broken index list, because the loop below reads t + 1 and t + 2
        // without a check.
        ASSERT_EQ(m->triangles.size() % 3, 0u);
        // Every face turns its front (clockwise side) outwards.
        for (std::size_t t = 0; t < m->triangles.size(); t += 3) {
            Vec3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]],
                 cc = m->vertices[m->triangles[t + 2]];
            Vec3 face = cross(b - a, cc - a);
            // A triangle without area has no direction to test.
            if (face.length() < 1e-6f) continue;
            Vec3 centre = (a + b + cc) / 3;
            // The shapes are convex and sit around the origin, so an outward normal points the
            // same way as the triangle's centre and the product is not negative. On the flat plane
            // the two are at right angles and give about 0, which the tolerance lets through.
            EXPECT_GE(dot(face, centre), -1e-5f) << "triangle " << t / 3;
        }
    }
}

TEST(Mesh, BoxOfAnySizeAndWorldBounds) {
    Engine engine(quietEngine());
    GameObject& house = engine.createObject("house");
    auto& r = house.addComponent<MeshRenderer>(Mesh::makeBox({4, 6, 2}), Material{});
    EXPECT_EQ(r.mesh->bounds.extents, (Vec3{2, 3, 1}));
    house.transform().setPosition({10, 3, 0});
    house.transform().setLocalScale({2, 1, 1});
    // The half size (2, 3, 1) times the scale (2, 1, 1) gives (4, 3, 1), and the centre moves to
    // the object's position.
    Bounds w = r.worldBounds();
    EXPECT_NEAR(w.center.x, 10, 1e-4);
    EXPECT_NEAR(w.extents.x, 4, 1e-4);
    EXPECT_NEAR(w.extents.y, 3, 1e-4);
}

TEST(RenderView, CollectsVisibleMeshesCameraAndParticles) {
    Engine engine(quietEngine());
    GameObject& cam = engine.createObject("Main Camera");
    cam.setTag(kMainCameraTag);
    cam.addComponent<Camera>().farClipPlane = 70;
    GameObject& a = engine.createObject("a");
    addPrimitive(a, PrimitiveShape::Box, Color::red());
    GameObject& hidden = engine.createObject("hidden");
    addPrimitive(hidden, PrimitiveShape::Sphere, Color::blue());
    // Two ways to be left out of the view: here the whole object is inactive, while "off" below
    // stays active with its renderer disabled.
    hidden.setActive(false);
    GameObject& off = engine.createObject("off");
    addPrimitive(off, PrimitiveShape::Capsule, Color::green()).setEnabled(false);
    GameObject& kept = engine.createObject("kept");
    addPrimitive(kept, PrimitiveShape::Cylinder, Color::white());
    // An object kept across scene loads must still be drawn, and the checks below expect it after
    // the scene's own object.
    engine.dontDestroyOnLoad(kept);
    engine.createObject("fx").addComponent<ParticleSystem>();
    engine.runSeconds(0.5);

    RenderView v = collectRenderView(engine);
    ASSERT_TRUE(v.hasCamera);
    EXPECT_FLOAT_EQ(v.farClip, 70);
    ASSERT_EQ(v.items.size(), 2u);
    EXPECT_EQ(v.items[0].object, &a);
    EXPECT_EQ(v.items[0].material.color, Color::red());
    EXPECT_EQ(v.items[1].object, &kept);
    ASSERT_EQ(v.particles.size(), 1u);
    EXPECT_FALSE(v.particles[0].particles->empty());
}

}  // namespace
}  // namespace st::test
