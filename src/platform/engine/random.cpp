/*
 * Draws every random value from one 256-bit state that setSeed() fills and nextBits() advances.
 * Since all draws share that state, adding or reordering a call changes the results that follow
 * for the same seed.
 */
#include "platform/engine/random.h"

#include <cmath>

namespace st {

namespace {
// Advances x through the reference, so successive calls give different words.
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
// k must lie within 1 to 63, as a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::setSeed(std::uint64_t seed) {
    // Even seed 0 yields a state that is not all zero, which the generator could never leave.
    for (auto& s : s_) s = splitmix(seed);
}

// xoshiro256**
std::uint64_t Random::nextBits() {
    std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widening first keeps hi - lo from overflowing int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection keeps the draw uniform for spans that do not divide 2^64.
    std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    // For a span of 10, the 6 highest values are redrawn.
    std::uint64_t r;
    do {
        r = nextBits();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

float Random::value() {
    // 24 bits over [0, 2^24 - 1] gives exactly 0 and exactly 1 at the ends.
    std::uint32_t bits = static_cast<std::uint32_t>(nextBits() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float lo, float hi) {
    float v = lo + (hi - lo) * value();
    // Rounding may carry the sum just past hi.
    if (v > hi && hi >= lo) v = hi;
    return v;
}

Vec3 Random::onUnitSphere() {
    // Uniform direction: z uniform in [-1, 1], angle uniform around it.
    float z = range(-1.0f, 1.0f);
    float a = range(0.0f, 6.2831853f);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// Volume grows with the cube of the radius, so the cube root spreads points evenly: 0.125 becomes
// radius 0.5.
Vec3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

}  // namespace st
