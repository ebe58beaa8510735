#pragma once
// A smooth path through control points (a Catmull-Rom spline), measured by
// its length so that things can move along it at a steady speed. A closed
// path runs from the last point back to the first.
#include <vector>

#include "platform/engine/math.h"

namespace st {

class SplinePath {
public:
    SplinePath() = default;
    SplinePath(std::vector<Vec3> points, bool closed);

    const std::vector<Vec3>& points() const { return points_; }
    bool closed() const { return closed_; }
    bool empty() const { return points_.empty(); }
    float length() const { return length_; }

    // The point `distance` along the path: clamped to the ends of an open
    // path, wrapped around a closed one.
    Vec3 pointAt(float distance) const;
    // The way the path runs there (unit length; zero for a single point).
    Vec3 directionAt(float distance) const;

private:
    struct Sample {
        int segment;
        float t;
        float distance;
    };
    int segmentCount() const;
    Vec3 control(int i) const;
    Vec3 evaluate(int segment, float t) const;
    Sample locate(float distance) const;

    std::vector<Vec3> points_;
    bool closed_ = false;
    std::vector<Sample> samples_;
    float length_ = 0;
};

}  // namespace st
