/*
 * Advances a distance along a shared path each frame and sets the object's position from it; place
 * does the positioning for both setPath and update, and needs a path to be set.
 */
#include "platform/kits/path_follower.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace st {

void PathFollower::setPath(std::shared_ptr<const SplinePath> path, float startDistance) {
    path_ = path && !path->empty() ? std::move(path) : nullptr;
    distance_ = startDistance;
    finished_ = false;
    if (path_) place();
}

void PathFollower::clearPath() {
    path_.reset();
    finished_ = false;
}

void PathFollower::update() {
    if (!path_ || finished_) return;
    float dt = engine().time().deltaTime;
    if (dt <= 0) return;
    const float length = path_->length();
    distance_ += speed * dt;
    if (length <= 0) {
        distance_ = 0;
    } else if (distance_ >= length || distance_ < 0) {
        if (loop) {
            // fmod keeps the sign, so running backwards needs the extra length: at length 10, -0.5
            // becomes 9.5.
            distance_ = std::fmod(distance_, length);
            if (distance_ < 0) distance_ += length;
        } else {
            distance_ = clampf(distance_, 0, length);
            finished_ = true;
        }
    }
    place();
    // Called last, so a callback that sets a new path isn't overwritten by this update.
    if (finished_ && onPathEnd) onPathEnd();
}

void PathFollower::place() {
    transform().setPosition(path_->pointAt(distance_));
    if (!orientToPath) return;
    Vec3 dir = path_->directionAt(distance_);
    if (speed < 0) dir = -dir;
    if (dir.lengthSquared() > 0) transform().setRotation(Quat::lookRotation(dir));
}

}  // namespace st
