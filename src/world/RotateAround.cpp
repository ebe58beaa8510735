/*
 * Turns its object towards the main camera in the late update, on the frames that the throttle
 * lets through.
 */
#include "world/RotateAround.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/media/camera.h"

namespace st {

namespace {

constexpr float kNearCamera = 50;
constexpr float kFarPeriod = 120;

}  // namespace

void RotateAround::start() { kamera = Camera::main(engine()); }

void RotateAround::lateUpdate() {
    frames += 1;
    // The period is reconsidered only on a frame that passes: far away, a camera coming near at
    // frame 121 goes unnoticed until frame 240.
    if (std::fmod(frames, omezeni) != 0) return;
    if (Camera* main = Camera::main(engine())) {
        distance = st::distance(transform().position(), main->transform().position());
        omezeni = distance < kNearCamera ? 1 : kFarPeriod;
    }
    if (!kamera) {
        kamera = Camera::main(engine());
        return;
    }
    Vec3 cam = kamera->transform().position();
    // Taking the target's height from the object itself keeps the prop upright.
    transform().lookAt({cam.x, transform().position().y, cam.z});
}

}  // namespace st
