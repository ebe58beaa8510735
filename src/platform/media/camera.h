#pragma once
// A perspective camera on an object. The main camera is the first active,
// enabled camera whose object is tagged "MainCamera". Screen points are in
// pixels of the engine's screen size, x and y from the bottom-left corner,
// z the distance in front of the camera (negative behind it).
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/media/color.h"
#include "platform/media/mat4.h"

namespace st {

class Engine;

inline constexpr const char* kMainCameraTag = "MainCamera";

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.49f, 0.66f, 0.85f, 1};
    int depth = 0;  // cameras draw in increasing depth order

    static Camera* main(const Engine& engine);

    Vec3 worldToScreenPoint(Vec3 world) const;
    // The camera's view (world to camera space) and projection matrices.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    float aspect() const;
};

// The projection itself, for any pose and screen size.
Vec3 projectToScreen(Vec3 cameraPosition, Quat cameraRotation, float verticalFovDeg, float screenWidth,
                     float screenHeight, Vec3 world);

}  // namespace st
