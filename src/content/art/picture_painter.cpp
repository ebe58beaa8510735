/*
 * Rasterises flat shapes on the CPU into a buffer of float colours and turns that into an 8-bit
 * texture at the end. Each shape method works out a bounding box and an inside test in the 320 x
 * 180 space and hands both to `fill`, which does the scaling, smoothing and blending. Shapes cover
 * what was painted earlier, so the order of calls is the order of layers.
 */
#include "content/art/picture_painter.h"

#include <algorithm>
#include <cmath>

namespace st {

// Sizes below 1 become 1, so the buffer is never empty and the scales never zero, which matters
// because `fill` divides by them. A 640-wide picture gets `scaleX_` 2.
PicturePainter::PicturePainter(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      scaleX_(static_cast<float>(width_) / kWidth),
      scaleY_(static_cast<float>(height_) / kHeight),
      pixels_(static_cast<std::size_t>(width_) * height_, Color::black()) {}

template <class Inside>
void PicturePainter::fill(float x0, float y0, float x1, float y1, Color c, Inside inside) {
    // Rounding outwards keeps pixels the shape only partly touches; clamping keeps the loops
    // inside the buffer when a shape hangs over the edge.
    const int px0 = std::clamp(static_cast<int>(std::floor(x0 * scaleX_)), 0, width_);
    const int px1 = std::clamp(static_cast<int>(std::ceil(x1 * scaleX_)), 0, width_);
    const int py0 = std::clamp(static_cast<int>(std::floor(y0 * scaleY_)), 0, height_);
    const int py1 = std::clamp(static_cast<int>(std::ceil(y1 * scaleY_)), 0, height_);
    constexpr int kSamples = 4;
    for (int py = py0; py < py1; ++py)
        for (int px = px0; px < px1; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit in the middle of their sub-cells and go back to shape space for
                    // the test: pixel 10 at scale 2 has its first sample at 10.125 / 2 = 5.0625.
                    const float x = (px + (sx + 0.5f) / kSamples) / scaleX_;
                    const float y = (py + (sy + 0.5f) / kSamples) / scaleY_;
                    if (inside(x, y)) ++hits;
                }
            if (hits == 0) continue;
            // Coverage scales the opacity: 8 of 16 samples hit with alpha 0.5 blend at 0.25.
            const float a = c.a * hits / (kSamples * kSamples);
            Color& p = pixels_[static_cast<std::size_t>(py) * width_ + px];
            p = {p.r + (c.r - p.r) * a, p.g + (c.g - p.g) * a, p.b + (c.b - p.b) * a, 1};
        }
}

// Overwrites the whole picture without blending, so it belongs before the shapes.
void PicturePainter::verticalGradient(Color top, Color bottom) {
    for (int py = 0; py < height_; ++py) {
        const float t = height_ > 1 ? static_cast<float>(py) / (height_ - 1) : 0;
        const Color row{top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                        top.b + (bottom.b - top.b) * t, 1};
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(py) * width_, width_, row);
    }
}

void PicturePainter::rect(float x, float y, float w, float h, Color c) {
    // The far edges are left out, so two rectangles that share an edge don't both claim a sample
    // on it.
    fill(x, y, x + w, y + h, c, [&](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; });
}

void PicturePainter::circle(float cx, float cy, float r, Color c) { ellipse(cx, cy, r, r, c); }

void PicturePainter::ellipse(float cx, float cy, float rx, float ry, Color c) {
    if (rx <= 0 || ry <= 0) return;
    fill(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float px, float py) {
        const float dx = (px - cx) / rx, dy = (py - cy) / ry;
        return dx * dx + dy * dy <= 1;
    });
}

void PicturePainter::triangle(PicturePoint a, PicturePoint b, PicturePoint c, Color colour) {
    const auto side = [](PicturePoint p, PicturePoint q, float x, float y) {
        // The sign tells on which side of the line p-q the point lies. Accepting all three signs
        // positive or all negative lets the corners come in either order.
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    };
    fill(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
         std::max({a.y, b.y, c.y}), colour, [&](float x, float y) {
             const float s1 = side(a, b, x, y), s2 = side(b, c, x, y), s3 = side(c, a, x, y);
             return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
         });
}

void PicturePainter::waveBelow(float base, float amplitude, float wavelength, float phase, Color c) {
    constexpr float kTau = 6.2831853f;
    // The box starts at the highest crest; `abs` keeps that right for a negative amplitude.
    fill(0, base - std::abs(amplitude), kWidth, kHeight, c, [&](float x, float y) {
        return y >= base + amplitude * std::sin(kTau * x / wavelength + phase);
    });
}

TexturePtr PicturePainter::finish(std::string name) const {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = width_;
    t->height = height_;
    t->rgba.resize(pixels_.size() * 4);
    // Clamping comes before the cast, as a value over 255 would wrap round in a byte. 0.5 becomes
    // 128.
    const auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        t->rgba[i * 4 + 0] = byte(pixels_[i].r);
        t->rgba[i * 4 + 1] = byte(pixels_[i].g);
        t->rgba[i * 4 + 2] = byte(pixels_[i].b);
        t->rgba[i * 4 + 3] = 255;
    }
    return t;
}

}  // namespace st
