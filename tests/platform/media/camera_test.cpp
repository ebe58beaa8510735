/*
 * Checks how a Camera turns world points into screen points and how the main camera is found. A
 * screen point has x and y in pixels from the bottom left and z as the distance along the view.
 * The screen is set to 1280 by 720, so a point straight ahead lands on (640, 360). The expected
 * values are worked out by hand from the field of view, and the last test compares the same
 * projection with the matrix route.
 */
#include "platform/media/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "media_fixture.h"

namespace st::test {
namespace {

class CameraTest : public ::testing::Test {
protected:
    Engine engine{quietEngine()};
    GameObject& obj = engine.createObject("Main Camera");
    Camera& cam = obj.addComponent<Camera>();

    void SetUp() override {
        obj.setTag(kMainCameraTag);
        engine.settings().screenWidth = 1280;
        engine.settings().screenHeight = 720;
    }
};

TEST_F(CameraTest, ProjectsInFrontFromTheBottomLeft) {
    // The focal length in pixels: half the screen height over the tangent of half the field of
    // view, here 30 of 60 degrees, about 623.5. A point 1 to the side at distance 10 lands 62.4 px
    // from the centre.
    const float focal = 360 / std::tan(30 * kDegToRad);
    struct Case {
        Vec3 world;
        Vec3 screen;
    } cases[] = {
        {{0, 0, 10}, {640, 360, 10}},
        {{1, 0, 10}, {640 + focal / 10, 360, 10}},
        {{0, 2, 10}, {640, 360 + 2 * focal / 10, 10}},  // above the centre is further from the bottom
        {{-3, -1, 5}, {640 - 3 * focal / 5, 360 - focal / 5, 5}},
    };
    for (const Case& c : cases) {
        Vec3 s = cam.worldToScreenPoint(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    }
}

TEST_F(CameraTest, PointBehindHasNegativeDistance) {
    EXPECT_NEAR(cam.worldToScreenPoint({0, 0, -5}).z, -5, 1e-4);
    EXPECT_NEAR(cam.worldToScreenPoint({2, 3, -0.5f}).z, -0.5f, 1e-4);
    // A point in the camera's own plane stays finite.
    Vec3 side = cam.worldToScreenPoint({1, 0, 0});
    EXPECT_TRUE(std::isfinite(side.x));
    // The distance is 0 here, so a plain division by it would give infinity.
    EXPECT_EQ(side.z, 0);
}

TEST_F(CameraTest, FollowsTheCameraPoseAndFieldOfView) {
    obj.transform().setPosition({5, 1, 0});
    obj.transform().setRotation(Quat::euler(0, 90, 0));  // looking along +x
    Vec3 s = cam.worldToScreenPoint({15, 1, 0});
    EXPECT_NEAR(s.x, 640, 1e-2);
    EXPECT_NEAR(s.y, 360, 1e-2);
    EXPECT_NEAR(s.z, 10, 1e-4);

    cam.fieldOfView = 90;
    // At 90 degrees the tangent of the half angle is 1 and the focal length is 360. The point is 1
    // above the camera at distance 10, so it lies 36 px above the centre.
    EXPECT_NEAR(cam.worldToScreenPoint({15, 2, 0}).y, 360 + 360.f / 10, 1e-2);
}

TEST_F(CameraTest, MainCameraIsTheTaggedEnabledOne) {
    GameObject& other = engine.createObject("minimap");
    other.addComponent<Camera>();
    // The second camera is enabled but has no main tag, so it is not chosen, not even once the
    // tagged one is off.
    EXPECT_EQ(Camera::main(engine), &cam);
    cam.setEnabled(false);
    EXPECT_EQ(Camera::main(engine), nullptr);
    // Enabled again first, so that only the inactive object can explain the null below.
    cam.setEnabled(true);
    obj.setActive(false);
    EXPECT_EQ(Camera::main(engine), nullptr);
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithScreenPoint) {
    obj.transform().setPosition({1, 2, 3});
    obj.transform().setRotation(Quat::euler(10, 30, 0));
    Vec3 world{4, 3, 20};
    Vec3 ndc = (cam.projectionMatrix() * cam.viewMatrix()).transformPoint(world);
    Vec3 s = cam.worldToScreenPoint(world);
    // The matrices give coordinates from -1 to 1: -1 maps to pixel 0 and 1 to the full width. The
    // y axis needs no flip, as both count upwards.
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 1280, s.x, 0.05);
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 720, s.y, 0.05);
    EXPECT_GT(ndc.z, -1);
    EXPECT_LT(ndc.z, 1);
}

}  // namespace
}  // namespace st::test
