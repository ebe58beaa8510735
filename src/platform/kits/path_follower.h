#pragma once
// Moves its object along a spline path at a steady speed, facing the way it
// goes. At the end of an open path it starts over when looping, or stops.
// Switched off it stays where it is; with its path cleared it stays where it
// is for good (a car knocked off its road). A car is a kinematic body moved
// by this, so it pushes what it drives into.
#include <functional>
#include <memory>

#include "platform/engine/component.h"
#include "platform/kits/spline_path.h"

namespace st {

class PathFollower : public Component {
public:
    float speed = 5;           // units per second along the path
    bool loop = true;          // go round again at the end
    bool orientToPath = true;  // face the way it goes
    std::function<void()> onPathEnd;  // an open path ran out (not looping)

    // Puts the object `startDistance` along the path at once.
    void setPath(std::shared_ptr<const SplinePath> path, float startDistance = 0);
    void setPath(SplinePath path, float startDistance = 0) {
        setPath(std::make_shared<const SplinePath>(std::move(path)), startDistance);
    }
    void clearPath();
    bool hasPath() const { return path_ != nullptr; }
    const SplinePath* path() const { return path_.get(); }

    float distance() const { return distance_; }
    bool finished() const { return finished_; }

    void update() override;

private:
    void place();

    std::shared_ptr<const SplinePath> path_;
    float distance_ = 0;
    bool finished_ = false;
};

}  // namespace st
