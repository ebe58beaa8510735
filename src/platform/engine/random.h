#pragma once
// The engine's random draws. Whole-number draws exclude the upper bound,
// float draws include both ends. One seedable generator per engine, with its
// own distributions so that a seed gives the same game on every build.
#include <cstdint>

#include "platform/engine/math.h"

namespace st {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);

    // Uniform in [lo, hi); returns lo when hi <= lo.
    int range(int lo, int hi);
    // Uniform in [lo, hi], both ends possible.
    float range(float lo, float hi);
    // Uniform in [0, 1].
    float value();
    Vec3 onUnitSphere();
    Vec3 insideUnitSphere();

    std::uint64_t nextBits();

private:
    std::uint64_t s_[4] = {};
};

}  // namespace st
