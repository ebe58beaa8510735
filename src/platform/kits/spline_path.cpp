/*
 * Turns control points into a smooth curve that can be looked up by distance. The constructor
 * walks the curve once, storing samples of segment, parameter and running length. After that,
 * locate searches the samples to turn a distance into a segment and parameter, and evaluate
 * computes the point there. The samples are built only in the constructor, so they always belong
 * to the points given to it.
 */
#include "platform/kits/spline_path.h"

#include <algorithm>
#include <cmath>

namespace st {

namespace {
// The length is a sum of straight chords, so this count sets how closely it follows the true
// curve.
constexpr int kSamplesPerSegment = 24;
}

SplinePath::SplinePath(std::vector<Vec3> points, bool closed) : points_(std::move(points)), closed_(closed) {
    if (points_.size() < 2) closed_ = false;
    const int segments = segmentCount();
    samples_.push_back({0, 0, 0});
    Vec3 last = points_.empty() ? Vec3{} : evaluate(0, 0);
    for (int s = 0; s < segments; ++s)
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            float t = static_cast<float>(k) / kSamplesPerSegment;
            Vec3 p = evaluate(s, t);
            length_ += distance(p, last);
            last = p;
            samples_.push_back({s, t, length_});
        }
}

int SplinePath::segmentCount() const {
    int n = static_cast<int>(points_.size());
    if (n < 2) return 0;
    return closed_ ? n : n - 1;
}

Vec3 SplinePath::control(int i) const {
    int n = static_cast<int>(points_.size());
    // The double remainder brings negative indices into range: with 4 points, -1 becomes 3.
    if (closed_) return points_[((i % n) + n) % n];
    // Past the ends, mirror the neighbour so the curve leaves the end point straight.
    if (i < 0) return points_[0] * 2.0f - points_[1];
    if (i >= n) return points_[n - 1] * 2.0f - points_[n - 2];
    return points_[i];
}

Vec3 SplinePath::evaluate(int segment, float t) const {
    // With a single point, the mirroring in control would read a second one that isn't there.
    if (points_.size() == 1) return points_[0];
    Vec3 p0 = control(segment - 1), p1 = control(segment), p2 = control(segment + 1), p3 = control(segment + 2);
    float t2 = t * t, t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

SplinePath::Sample SplinePath::locate(float d) const {
    if (samples_.size() < 2 || length_ <= 0) return {0, 0, 0};
    if (closed_) {
        d = std::fmod(d, length_);
        if (d < 0) d += length_;
    } else {
        d = clampf(d, 0, length_);
    }
    // Finds the first sample at or beyond d, so d lies between it and the one before.
    auto it = std::lower_bound(samples_.begin(), samples_.end(), d, [](const Sample& s, float v) { return s.distance < v; });
    if (it == samples_.begin()) return *it;
    if (it == samples_.end()) return samples_.back();
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    float span = b.distance - a.distance;
    float f = span > 0 ? (d - a.distance) / span : 0;
    // Halfway between t = 1 of segment 0 and t = 1/24 of segment 1, this gives 1/48 in segment 1;
    // starting from 1 would run t backwards through the segment.
    float ta = a.segment == b.segment ? a.t : 0;  // a sample that ends the previous segment starts this one
    return {b.segment, ta + (b.t - ta) * f, d};
}

Vec3 SplinePath::pointAt(float d) const {
    if (points_.empty()) return {};
    Sample s = locate(d);
    return evaluate(s.segment, s.t);
}

Vec3 SplinePath::directionAt(float d) const {
    if (points_.size() < 2 || length_ <= 0) return {};
    // The direction is the difference of two nearby points; at an open end, clamping leaves a
    // one-sided difference.
    const float h = std::min(0.05f, length_ * 0.001f);
    float a = d - h, b = d + h;
    if (!closed_) {
        a = clampf(a, 0, length_);
        b = clampf(b, 0, length_);
    }
    return (pointAt(b) - pointAt(a)).normalized();
}

}  // namespace st
