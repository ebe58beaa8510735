#pragma once
// An RGBA colour with float components. Components above 1 are allowed: as a
// tint they brighten what is drawn (the renderer clamps after multiplying).
namespace st {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    // The engine's standard yellow is slightly orange, not pure (1, 1, 0).
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color clamped() const { return {c01(r), c01(g), c01(b), c01(a)}; }

private:
    static constexpr float c01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
};

constexpr Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Darker (k < 1) or lighter, alpha kept.
constexpr Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

}  // namespace st
