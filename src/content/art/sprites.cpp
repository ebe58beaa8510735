/*
 * Paints the game's buttons, panels and icons in code, pixel by pixel. A shape is a function
 * giving the distance in pixels from a point to its outline, negative inside; Picture::shape turns
 * that into soft coverage and blends a colour over what is already there. Each painter stacks such
 * shapes from back to front, so the order of the calls decides what covers what, and then converts
 * the result to a texture. defineSprites registers the painters by name with the engine's sprite
 * library.
 */
#include "content/art/sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/media/sprite_library.h"

namespace st {

namespace {

// Starts fully transparent. Values stay floating point until texture rounds them to bytes, so
// stacking several layers loses nothing to rounding.
struct Picture {
    int w, h;
    std::vector<float> rgba;  // straight alpha, 0..1
    Picture(int width, int height) : w(width), h(height), rgba(static_cast<std::size_t>(width) * height * 4, 0) {}

    // Lays colour `c` with coverage `a` over what is there.
    void over(int x, int y, Color c, float a) {
        // The coordinates are not checked; shape only passes pixels inside the picture.
        if (a <= 0) return;
        float* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
        float sa = std::clamp(a * c.a, 0.0f, 1.0f), da = p[3];
        float out = sa + da * (1 - sa);
        if (out <= 0) return;
        for (int k = 0; k < 3; ++k) {
            float sc = k == 0 ? c.r : (k == 1 ? c.g : c.b);
            // The mix is divided by the new alpha because the colours are not premultiplied.
            // Half-covering white over opaque black gives 0.5 grey at alpha 1; over an empty pixel
            // it stays pure white at alpha 0.5, so soft edges have no dark fringe.
            p[k] = (sc * sa + p[k] * da * (1 - sa)) / out;
        }
        p[3] = out;
    }
    // Paints every pixel whose distance to the shape (negative inside) is
    // below 0, with a pixel of soft edge; `colour` may vary over the picture.
    void shape(const std::function<float(float, float)>& distance, const std::function<Color(float, float)>& colour) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Distances are measured at the middle of the pixel, which keeps symmetrical
                // shapes symmetrical.
                float px = x + 0.5f, py = y + 0.5f;
                float d = distance(px, py);
                // A pixel centre exactly on the outline gets half coverage, one half a pixel
                // inside gets all of it, and one half a pixel outside none. This holds only if the
                // function measures in pixels; a stretched scale would blur or harden the edge.
                float a = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (a > 0) over(x, y, colour(px, py), a);
            }
    }
    TexturePtr texture(const std::string& name) const {
        auto t = std::make_shared<Texture>();
        t->name = name;
        t->width = w;
        t->height = h;
        t->rgba.resize(rgba.size());
        for (std::size_t i = 0; i < rgba.size(); ++i)
            t->rgba[i] = static_cast<std::uint8_t>(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255));
        return t;
    }
};

// Signed distance to a box with corners (x0, y0) and (x1, y1), rounded by r. In the box from 2 to
// 126 with radius 30, the point (64, 10) is 8 from the nearest side and gives -8, while the corner
// (2, 2) lies 42.4 from the arc's centre and gives 12.4, outside.
float roundedBox(float x, float y, float x0, float y0, float x1, float y1, float r) {
    float cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
    float dx = x - cx, dy = y - cy;
    // True in the upright and level strips between the corners, where the nearest edge is
    // straight. The corner squares and points outside the box use the distance from the clamped
    // point instead.
    float inside = (x > x0 + r && x < x1 - r) || (y > y0 + r && y < y1 - r);
    if (inside && x > x0 && x < x1 && y > y0 && y < y1) return -std::min({x - x0, x1 - x, y - y0, y1 - y});
    return std::sqrt(dx * dx + dy * dy) - r;
}

Color mixed(Color a, Color b, float t) { return lerp(a, b, std::clamp(t, 0.0f, 1.0f)); }

// A cartoon button: a dark outline, a darker lip at the bottom, a face
// lighter at the top and a glossy band over its upper half.
TexturePtr glossyButton(const std::string& name, Color face, bool round) {
    const int size = round ? 192 : 128;
    Picture p(size, size);
    const float s = static_cast<float>(size), r = round ? s / 2 - 2 : 34;
    const Color outline = shade(face, 0.35f);
    // Returns an outline moved inwards by inset, with its bottom raised by bottomLift. The radius
    // shrinks with the inset, so the layers keep the same corner centres. The inner function
    // copies its values because it is used after this call has ended.
    auto box = [&](float inset, float bottomLift) {
        return [=](float x, float y) { return roundedBox(x, y, inset, inset, s - inset, s - inset - bottomLift, std::max(2.0f, r - inset)); };
    };
    p.shape(box(2, 0), [&](float, float) { return outline; });
    p.shape(box(8, 0), [&](float, float) { return shade(face, 0.72f); });  // the lip
    // Same inset as the lip, but ending 9 pixels higher, so a strip of the darker colour stays
    // visible underneath. The gradient covers exactly the face: 0 at y = 8 and 1 at its bottom
    // edge, s - 17.
    p.shape(box(8, 9), [&](float, float y) { return mixed(shade(face, 1.18f), face, (y - 8) / (s - 25)); });
    // The gloss: a paler band over the top, fading downwards.
    auto gloss = [&](float x, float y) {
        if (!round) return roundedBox(x, y, 16, 13, s - 16, s * 0.48f, std::max(2.0f, r - 14));
        // An ellipse in the top of the disc.
        float dx = (x - s / 2) / (s * 0.34f), dy = (y - s * 0.3f) / (s * 0.19f);
        // The ellipse is tested as a unit circle, then scaled by its half height to bring the
        // value back to about pixels, as shape expects.
        return (std::sqrt(dx * dx + dy * dy) - 1) * s * 0.19f;
    };
    // Opacity falls from 0.38 at y = 13 to 0 at 0.48 of the height. Any negative value below that
    // is clamped to 0 when blended.
    p.shape(gloss, [&](float, float y) { return Color{1, 1, 1, 0.38f * (1 - (y - 13) / (s * 0.48f - 13))}; });
    return p.texture(name);
}

TexturePtr panelPicture() {
    Picture p(128, 128);
    p.shape([](float x, float y) { return roundedBox(x, y, 2, 2, 126, 126, 30); },
            [](float, float) { return Color{1, 1, 1, 0.9f}; });
    // Inset 5 pixels further than the white shape, which leaves that much of it as a rim. At 0.94
    // over 0.9 the inside ends up about 0.99 opaque.
    p.shape([](float x, float y) { return roundedBox(x, y, 7, 7, 121, 121, 25); },
            [](float, float y) { return mixed(Color{0.2f, 0.24f, 0.4f, 0.94f}, Color{0.1f, 0.12f, 0.24f, 0.94f}, y / 128); });
    return p.texture("Panel");
}

TexturePtr pillPicture() {
    Picture p(128, 64);
    p.shape([](float x, float y) { return roundedBox(x, y, 1, 1, 127, 63, 31); },
            [](float, float) { return Color{0.05f, 0.06f, 0.12f, 0.6f}; });
    // Laid over the first shape, this brings the middle to about 0.82 opacity, while the 4 pixel
    // rim keeps 0.6.
    p.shape([](float x, float y) { return roundedBox(x, y, 5, 5, 123, 59, 27); },
            [](float, float) { return Color{0.1f, 0.12f, 0.22f, 0.55f}; });
    return p.texture("Pill");
}

TexturePtr joystickBase() {
    Picture p(256, 256);
    auto circle = [](float r) { return [r](float x, float y) { return std::hypot(x - 128, y - 128) - r; }; };
    p.shape(circle(126), [](float, float) { return Color{1, 1, 1, 0.55f}; });
    p.shape(circle(118), [](float x, float y) {
        // The dark disc is faintest in the middle and twice as opaque at its edge.
        float t = std::hypot(x - 128, y - 128) / 118;
        return Color{0.08f, 0.1f, 0.18f, 0.25f + 0.25f * t};
    });
    // Arrows at the four points of the compass.
    for (int k = 0; k < 4; ++k) {
        float a = k * 1.5708f, cx = 128 + std::cos(a) * 92, cy = 128 + std::sin(a) * 92;
        p.shape(
            [=](float x, float y) {
                // Turns the point into the arrow's own axes: u runs outwards from the stick's
                // centre, v across. One triangle formula then serves all four directions.
                float u = (x - cx) * std::cos(a) + (y - cy) * std::sin(a);
                float v = -(x - cx) * std::sin(a) + (y - cy) * std::cos(a);
                // The flat base is at u = -6 and the tip at u = 12, 104 pixels from the centre and
                // so still inside the dark disc of 118.
                return std::max(-u - 6, std::abs(v) * 1.3f + u - 12);
            },
            [](float, float) { return Color{1, 1, 1, 0.75f}; });
    }
    return p.texture("Joystick Base");
}

TexturePtr joystickKnob() {
    Picture p(128, 128);
    p.shape([](float x, float y) { return std::hypot(x - 64, y - 64) - 62; }, [](float, float) { return Color{0.1f, 0.1f, 0.15f, 1}; });
    p.shape([](float x, float y) { return std::hypot(x - 64, y - 64) - 56; },
            [](float x, float y) { return mixed(Color{0.98f, 0.98f, 1, 1}, Color{0.7f, 0.74f, 0.82f, 1}, (y + x * 0.3f) / 160); });
    // A smaller pale disc, up and to the left of the middle, acts as the highlight.
    p.shape([](float x, float y) { return std::hypot(x - 56, y - 48) - 24; }, [](float, float) { return Color{1, 1, 1, 0.5f}; });
    return p.texture("Joystick Knob");
}

// White icons with a dark edge, to lie on the round buttons.
TexturePtr icon(const std::string& name, std::function<float(float, float)> shapeAt) {
    Picture p(128, 128);
    // Subtracting 4 from a distance grows the shape by 4 pixels on every side. The white shape
    // painted next covers all but that border.
    p.shape([&](float x, float y) { return shapeAt(x, y) - 4; }, [](float, float) { return Color{0, 0, 0, 0.45f}; });
    p.shape(shapeAt, [](float, float) { return Color{1, 1, 1, 1}; });
    return p.texture(name);
}

// Distance to a line with round ends and thickness 2r. t is the nearest point along it, held to
// 0..1 so that points past an end measure to that end. The two ends must differ, or the division
// is 0 by 0.
float segment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float dx = bx - ax, dy = by - ay;
    float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - dx * t, y - ay - dy * t) - r;
}

}  // namespace

void defineSprites(Engine& engine) {
    SpriteLibrary& lib = spritesOf(engine);
    // Corner arcs end 34 pixels in from their edges, except the lower ones of the raised face,
    // which end 43 above the bottom; borders of 40 and 44 contain them.
    const SpriteBorder edge{40, 40, 40, 44};
    struct Face {
        const char* name;
        Color colour;
    };
    const Face faces[] = {{"Button Red A", {0.92f, 0.28f, 0.22f, 1}},  {"Button Blue A", {0.2f, 0.52f, 0.92f, 1}},
                          {"Button Green A", {0.3f, 0.75f, 0.3f, 1}},  {"Button Yellow A", {0.98f, 0.76f, 0.15f, 1}},
                          {"Button Grey A", {0.55f, 0.58f, 0.64f, 1}}, {"Button", {0.2f, 0.52f, 0.92f, 1}}};
    for (const Face& f : faces) {
        std::string name = f.name;
        Color c = f.colour;
        // Name and colour are captured by value, as the loop's variables are gone by the time a
        // stored painter might run.
        lib.define(name, edge, [name, c] { return glossyButton(name, c, false); });
    }
    lib.define("Round Red", {}, [] { return glossyButton("Round Red", {0.92f, 0.25f, 0.2f, 1}, true); });
    lib.define("Round Blue", {}, [] { return glossyButton("Round Blue", {0.2f, 0.5f, 0.92f, 1}, true); });
    lib.define("Panel", {36, 36, 36, 36}, panelPicture);
    lib.define("Pill", {30, 30, 30, 30}, pillPicture);
    lib.define("Joystick Base", {}, joystickBase);
    lib.define("Joystick Knob", {}, joystickKnob);
    lib.define("Icon Claw", {}, [] {
        return icon("Icon Claw", [](float x, float y) {
            float d = 1e9f;
            // The smallest distance wins, which joins the three strokes into one shape. Each
            // slants 18 pixels to the right on its way down, and the middle one has radius 7
            // against 6 for its neighbours.
            for (int k = 0; k < 3; ++k) d = std::min(d, segment(x, y, 34 + k * 22, 30, 52 + k * 22, 100, 7 - std::abs(k - 1) * 1.0f));
            return d;
        });
    });
    lib.define("Icon Pause", {}, [] {
        return icon("Icon Pause", [](float x, float y) {
            return std::min(roundedBox(x, y, 36, 30, 56, 98, 5), roundedBox(x, y, 72, 30, 92, 98, 5));
        });
    });
    lib.define("Icon Play", {}, [] {
        return icon("Icon Play", [](float x, float y) {
            // A triangle pointing right, its corners rounded.
            float edge = std::min({segment(x, y, 46, 36, 46, 92, 0), segment(x, y, 46, 36, 92, 64, 0),
                                   segment(x, y, 46, 92, 92, 64, 0)});
            // The segments only tell how far the outline is, not on which side, so this finds the
            // side. The slanted edges climb or drop 28 pixels over 46, meeting at (92, 64).
            bool inside = x > 46 && (y - 36) > (x - 46) * 28 / 46 && (92 - y) > (x - 46) * 28 / 46;
            // Growing the triangle by 6 is what rounds the corners; its tip ends at x = 98.
            return (inside ? -edge : edge) - 6;
        });
    });
}

}  // namespace st
