/*
 * Small value types for placing controls: rectangles are clipped with intersect(), tested with
 * contains() and shrunk by Offsets through inset().
 */
#pragma once
// Plain geometry of the GUI: screen pixels from the top-left corner.
#include <algorithm>

namespace st {

struct Vec2 {
    float x = 0, y = 0;
    constexpr bool operator==(const Vec2&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr bool contains(float px, float py) const {
        // The right and bottom edges are excluded, so a point on the border of two touching
        // rectangles belongs to one: x 0 with width 10 holds 0 but not 10.
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr Vec2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool operator==(const Rect&) const = default;

    Rect intersect(const Rect& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
        // Without the clamp, rectangles that do not overlap would give negative sizes. Spans 0 to
        // 10 and 20 to 25 give x 20 and width 0, which empty() reports.
        return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
};

// Space around a rectangle's content (padding) or between neighbours (margin).
struct Offsets {
    float left = 0, right = 0, top = 0, bottom = 0;

    static constexpr Offsets all(float v) { return {v, v, v, v}; }
    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
    constexpr bool operator==(const Offsets&) const = default;
};

// Sizes are not clamped here: a width of 10 with 6 on both sides becomes -2, which empty() also
// counts as empty.
constexpr Rect inset(const Rect& r, const Offsets& o) {
    return {r.x + o.left, r.y + o.top, r.width - o.horizontal(), r.height - o.vertical()};
}

}  // namespace st

namespace st {

// Where text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

}  // namespace st
