// The picture the renderer makes from a scene: shapes, light, fog, see-through
// materials, mirrored objects, particles, quality levels.
#include <gtest/gtest.h>

#include "desktop_fixture.h"
#include "platform/media/camera.h"
#include "platform/media/mesh_builder.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"
#include "platform/media/surface_library.h"

namespace st {
namespace {

using test::Picture;

// Builds scenes in the fixture's engine, takes pictures of the window and checks single pixels.
// Helper shapes share the name "Shape", which is how tests find them again to move, mirror or
// remove them.
class Renderer : public test::DesktopFixture {
protected:
    // The default background comes out as 51, 102, 153 in bytes, the numbers tests look for in the
    // corners. The distant far clip keeps fog off shapes a few units away, so their colours can be
    // checked exactly.
    Camera& camera(float farClip = 1000, Color background = {0.2f, 0.4f, 0.6f, 1}) {
        GameObject& eye = engine->createObject("Eye");
        eye.setTag(kMainCameraTag);
        Camera& c = eye.addComponent<Camera>();
        c.farClipPlane = farClip;
        c.backgroundColor = background;
        return c;
    }
    MeshRenderer& shape(PrimitiveShape kind, Vec3 at, Color colour, bool unlit = false, Vec3 size = {1, 1, 1}) {
        GameObject& o = engine->createObject("Shape");
        o.transform().setPosition(at);
        o.transform().setLocalScale(size);
        MeshRenderer& r = addPrimitive(o, kind, colour);
        r.material.unlit = unlit;
        return r;
    }
    // The tolerance leaves room for rounding in blending and in the conversion to bytes. Alpha is
    // not compared.
    static void expectColour(const Picture& p, int x, int y, int r, int g, int b, int tolerance = 2) {
        const std::uint8_t* px = p.at(x, y);
        EXPECT_NEAR(px[0], r, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(px[1], g, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(px[2], b, tolerance) << "at " << x << "," << y;
    }
    static constexpr int cx = kWidth / 2, cy = kHeight / 2;
};

TEST_F(Renderer, WithoutACameraTheWindowIsBlack) {
    shape(PrimitiveShape::Box, {0, 0, 5}, Color::red(), true);
    Picture p = shoot();
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    EXPECT_EQ(test::distinctColours(p), 1u);
    // Tolerance 0, since without a camera nothing is drawn that could round.
    expectColour(p, cx, cy, 0, 0, 0, 0);
}

TEST_F(Renderer, VertexColoursAndSurfaceTexturesPaintAMesh) {
    camera();
    surfacesOf(*engine).define(1, "blue", 1, [] { return Texture::makeSolid("blue", {0, 0, 1, 1}, 8, 8); });
    surfacesOf(*engine).define(2, "stripes", 1, [] { return Texture::makeSolid("stripes", {0, 1, 0, 1}, 8, 8); });
    // Left half red by its vertices, right half white and painted blue.
    MeshBuilder b;
    // No surface number is given here, so this half shows its vertex colour alone; the second box
    // is painted with surface 1, defined above as blue.
    b.paint({1, 0, 0, 1});
    b.box({-1, 0, 0}, {2, 2, 0.1f});
    b.paint(Color::white(), 1);
    b.box({1, 0, 0}, {2, 2, 0.1f});
    GameObject& board = engine->createObject("Board");
    board.transform().setPosition({0, 0, 5});
    board.addComponent<MeshRenderer>(MeshPtr(b.build("Board")), Material{Color::white(), "", true});
    // A material naming a surface paints a mesh that has none of its own.
    MeshRenderer& box = shape(PrimitiveShape::Box, {0, 1.6f, 5}, Color::white(), true);
    box.material.texture = "stripes";
    Picture p = shoot();
    expectColour(p, cx - kWidth / 8, cy, 255, 0, 0, 4);
    expectColour(p, cx + kWidth / 8, cy, 0, 0, 255, 4);
    // Picture rows count from the top, so subtracting moves up. The striped box reaches from y 1.1
    // to 2.1, clear of the board, which ends at y 1.
    expectColour(p, cx, cy - static_cast<int>(kHeight * 0.28f), 0, 255, 0, 4);
}

TEST_F(Renderer, AnUnlitBoxShowsItsOwnColourOverTheBackground) {
    camera();
    shape(PrimitiveShape::Box, {0, 0, 5}, {1, 0.5f, 0}, true);
    Picture p = shoot();
    expectColour(p, cx, cy, 255, 128, 0);
    expectColour(p, 2, 2, 51, 102, 153);  // the camera's background
}

TEST_F(Renderer, TheSunLightsFacesTurnedToItAndAmbientTheRest) {
    // Reads the light from the renderer itself, so the expected colours follow if the lighting is
    // tuned.
    const SceneLighting light = desktop->system()->sceneRenderer().lighting();
    // Repeats the shading for a white surface: ambient plus light times the cosine between normal
    // and light, with negative cosines cut to 0 and the sum capped at 1 before scaling to 255.
    auto expected = [&](Vec3 normal, float Color::*channel) {
        float diffuse = std::max(0.f, dot(normal, light.towardLight));
        return static_cast<int>(std::lround(255 * std::min(1.f, light.ambient.*channel + light.lightColor.*channel * diffuse)));
    };
    Camera& eye = camera();
    shape(PrimitiveShape::Box, {0, 0, 5}, Color::white(), false, {2, 2, 2});
    Picture front = shoot();  // the face towards the camera points along -z, partly to the sun
    Vec3 n{0, 0, -1};
    expectColour(front, cx, cy, expected(n, &Color::r), expected(n, &Color::g), expected(n, &Color::b), 3);

    // From the other side the face seen points away from the sun: ambient alone.
    eye.transform().setPosition({0, 0, 10});
    // Half a turn about the vertical axis makes the camera look back along -z at the box's far
    // side.
    eye.transform().setRotation(Quat::euler(0, 180, 0));
    Picture back = shoot();
    n = {0, 0, 1};
    // Makes sure the light adds nothing to this normal; otherwise the check below would not be
    // about ambient light alone.
    ASSERT_EQ(expected(n, &Color::r), std::lround(255 * light.ambient.r));
    expectColour(back, cx, cy, expected(n, &Color::r), expected(n, &Color::g), expected(n, &Color::b), 3);
}

TEST_F(Renderer, AMirroredObjectStillShowsItsOutside) {
    camera();
    shape(PrimitiveShape::Box, {0, 0, 5}, Color::red());
    Picture plain = shoot();
    // A negative scale on one axis reverses the winding of the triangles. If culling did not allow
    // for that, the inside of the far face would show, whose normal points away from the sun and
    // which is therefore darker.
    for (GameObject* o : engine->activeScene().objects())
        if (o->name() == "Shape") o->transform().setLocalScale({-1, 1, 1});
    Picture mirrored = shoot();
    EXPECT_NEAR(mirrored.at(cx, cy)[0], plain.at(cx, cy)[0], 2);
}

TEST_F(Renderer, FogThickensWithDistanceAndHidesAllAtTheFarClip) {
    const Color bg{0.2f, 0.4f, 0.6f, 1};
    camera(100, bg);
    // The box's front face is 74.5 away: fog from 50 to 100 covers 49 % of it.
    shape(PrimitiveShape::Box, {0, 0, 75}, Color::white(), true, {20, 20, 1});
    Picture p = shoot();
    // Moves a channel 49 % of the way to the fog colour: white's red goes from 1 to 1 - 0.8 * 0.49
    // = 0.608, or 155.
    auto mixed = [](float colour, float fog) { return std::lround(255 * (colour + (fog - colour) * 0.49f)); };
    expectColour(p, cx, cy, mixed(1, bg.r), mixed(1, bg.g), mixed(1, bg.b), 4);

    // Just inside the far clip the box has all but vanished into the sky.
    for (GameObject* o : engine->activeScene().objects())
        if (o->name() == "Shape") o->transform().setPosition({0, 0, 100.3f});
    Picture far = shoot();
    int standingOut = 0;
    for (int y = 0; y < far.height; ++y)
        for (int x = 0; x < far.width; ++x) {
            const std::uint8_t* px = far.at(x, y);
            // The front face is now at 99.8, where fog covers 99.6 %. That leaves red at about
            // 51.8, which rounds to 52, so a difference of 1 from the background is allowed.
            if (std::abs(px[0] - 51) > 1 || std::abs(px[1] - 102) > 1 || std::abs(px[2] - 153) > 1) ++standingOut;
        }
    EXPECT_EQ(standingOut, 0);
}

TEST_F(Renderer, SeeThroughMaterialsBlendOverWhatIsBehind) {
    camera();
    shape(PrimitiveShape::Box, {0, 0, 8}, Color::blue(), true, {3, 3, 1});
    shape(PrimitiveShape::Box, {0, 0, 5}, Color::red().withAlpha(0.5f), true);
    Picture p = shoot();
    // Half of red over half of blue gives 127.5 in both channels. The blue box has to be in the
    // picture before the red one is blended over it.
    expectColour(p, cx, cy, 128, 0, 128, 3);
}

TEST_F(Renderer, ParticlesShowAsSoftDots) {
    camera();
    GameObject& fx = engine->createObject("Spray");
    fx.transform().setPosition({0, -1, 6});
    auto& ps = fx.addComponent<ParticleSystem>();
    ps.settings.rate = 200;
    ps.settings.size = 0.5f;
    ps.settings.speed = 1;
    ps.settings.color = {1, 1, 0, 1};
    // Half a second at 200 particles a second gives roughly a hundred to look at.
    engine->runFrames(30);
    Picture p = shoot();
    int yellow = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* px = p.at(x, y);
            // The background has red 51 and blue 153, so a pixel passes when yellow covers about
            // half of it or more; the faint rims of the dots do not count.
            if (px[0] > 150 && px[1] > 150 && px[2] < 140) ++yellow;
        }
    EXPECT_GT(yellow, 100);
}

TEST_F(Renderer, EveryQualityLevelDrawsTheWholeWindow) {
    camera();
    shape(PrimitiveShape::Box, {0, 0, 5}, {0, 1, 0}, true);
    // Runs from 0 to 6 to take in a level beyond either end of the range.
    for (int level = 0; level <= 6; ++level) {
        engine->settings().qualityLevel = level;
        Picture p = shoot();
        ASSERT_EQ(p.width, kWidth) << level;
        ASSERT_EQ(p.height, kHeight) << level;
        expectColour(p, cx, cy, 0, 255, 0);
        expectColour(p, 3, 3, 51, 102, 153);
        const SceneStats& s = desktop->system()->sceneRenderer().stats();
        // Levels 0 and 1 draw at three quarters of the width, 240 of 320, and are stretched to the
        // window; the picture read back keeps the full size, as checked above.
        EXPECT_EQ(s.drawWidth, level <= 1 ? 240 : kWidth) << level;
    }
}

TEST_F(Renderer, EveryShapeIsDrawn) {
    camera();
    for (PrimitiveShape kind : {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                                PrimitiveShape::Cylinder}) {
        // Removes the shape of the previous round, so that the single draw call expected below
        // belongs to the new one.
        for (GameObject* o : engine->activeScene().objects())
            if (o->name() == "Shape") engine->destroy(o);
        shape(kind, {0, 0, 5}, Color::magenta(), true);
        Picture p = shoot();
        expectColour(p, cx, cy, 255, 0, 255);
        EXPECT_EQ(desktop->system()->sceneRenderer().stats().meshDrawCalls, 1) << toString(kind);
    }
    // The plane faces up: seen from above it fills the view.
    GameObject& eye = *engine->find("Eye");
    eye.transform().setPosition({0, 3, 0});
    // Pitching by 90 degrees turns the camera from looking ahead to looking straight down from
    // height 3.
    eye.transform().setRotation(Quat::euler(90, 0, 0));
    for (GameObject* o : engine->activeScene().objects())
        if (o->name() == "Shape") engine->destroy(o);
    shape(PrimitiveShape::Plane, {0, 0, 0}, Color::cyan(), true);
    Picture p = shoot();
    expectColour(p, cx, cy, 0, 255, 255);
}

TEST_F(Renderer, ShadersAlsoBuildForOpenGlEs) {
    // The engine was installed on the desktop runtime, so it is taken down first and both are then
    // built anew with OpenGL ES preferred.
    engine.reset();
    desktop.reset();
    WindowOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.preferGles = true;
    std::string error;
    desktop = DesktopRuntime::open(options, error);
    ASSERT_TRUE(desktop) << error;
    // Preferring ES is a request: the runtime may open with another dialect, and the test would
    // then say nothing about the ES shaders.
    if (desktop->window().dialect() != GlslDialect::Es300) GTEST_SKIP() << "no OpenGL ES context on this driver";
    engine = std::make_unique<Engine>();
    ASSERT_TRUE(desktop->install(*engine, error)) << error;
    camera();
    shape(PrimitiveShape::Sphere, {0, 0, 5}, Color::white());
    GameObject& fx = engine->createObject("Spray");
    fx.transform().setPosition({0, 0, 4});
    fx.addComponent<ParticleSystem>();
    engine->runFrames(5);
    // These levels take the three drawing paths: reduced scale, straight to the window, and
    // multisampled.
    for (int level : {1, 3, 5}) {
        engine->settings().qualityLevel = level;
        Picture p = shoot();
        // A lit sphere has many shades, so a handful of colours would mean that shading or drawing
        // had failed.
        EXPECT_GT(test::distinctColours(p), 10u) << level;
        EXPECT_GT(p.at(cx, cy)[0], 170) << level;  // the white sphere, not the sky (125)
    }
}

}  // namespace
}  // namespace st
