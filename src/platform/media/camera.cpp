/*
 * Finds the main camera and maps world points to pixels or to matrices for a renderer. Both routes
 * use the object's position and rotation but not its scale.
 */
#include "platform/media/camera.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace st {

Camera* Camera::main(const Engine& engine) {
    for (GameObject* o : engine.findAllWithTag(kMainCameraTag))
        if (Camera* c = o->getComponent<Camera>(); c && c->enabled()) return c;
    return nullptr;
}

Vec3 projectToScreen(Vec3 camPos, Quat camRot, float fovDeg, float w, float h, Vec3 world) {
    Vec3 v = camRot.inverse() * (world - camPos);
    // The distance in pixels at which the screen height fills the view angle. At 90 degrees and
    // 600 pixels it is 300, so a point 1 right and 2 ahead lands 150 pixels right of centre.
    float focal = (h * 0.5f) / std::tan(fovDeg * kDegToRad * 0.5f);
    // A point exactly in the camera's plane has no projection; keep it finite.
    float z = v.z;
    float div = std::fabs(z) < 1e-6f ? (z < 0 ? -1e-6f : 1e-6f) : z;
    // The original z is returned, so its sign still tells front from behind.
    return {w * 0.5f + v.x * focal / div, h * 0.5f + v.y * focal / div, z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const EngineSettings& s = engine().settings();
    return projectToScreen(transform().position(), transform().rotation(), fieldOfView,
                           static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight), world);
}

float Camera::aspect() const {
    const EngineSettings& s = engine().settings();
    return s.screenHeight > 0 ? static_cast<float>(s.screenWidth) / s.screenHeight : 1.f;
}

Mat4 Camera::viewMatrix() const {
    // Unit scale is required here, because rigidInverse is valid for rotation and translation
    // alone.
    return Mat4::trs(transform().position(), transform().rotation(), Vec3::one()).rigidInverse();
}

Mat4 Camera::projectionMatrix() const {
    return Mat4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace st
