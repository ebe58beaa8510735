#pragma once
// Turns a flat prop to face the camera about the vertical axis; far from the
// camera it turns only every 120 frames.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class Camera;
class GameObject;

class RotateAround : public Component {
public:
    Ref<Camera> kamera;
    Ref<GameObject> hrac;  // kept for the scene; not used
    float distance = 0;
    float frames = 0;
    float omezeni = 1;  // throttle period in frames

    void start() override;
    void lateUpdate() override;
};

}  // namespace st
