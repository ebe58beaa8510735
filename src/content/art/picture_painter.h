#pragma once
// Paints small pictures in code (the promotion cards of the maker's other
// games): flat shapes with smooth edges, each laid over what is there. Shapes
// are given in a 320 x 180 space that is scaled to the picture's size, y down.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/color.h"
#include "platform/media/texture.h"

namespace st {

struct PicturePoint {
    float x = 0, y = 0;
};

class PicturePainter {
public:
    static constexpr float kWidth = 320, kHeight = 180;

    PicturePainter(int width, int height);

    void verticalGradient(Color top, Color bottom);
    void rect(float x, float y, float w, float h, Color c);
    void circle(float cx, float cy, float r, Color c);
    void ellipse(float cx, float cy, float rx, float ry, Color c);
    void triangle(PicturePoint a, PicturePoint b, PicturePoint c, Color colour);
    // Everything below the wave y = base + amplitude * sin(2 pi x / wavelength + phase).
    void waveBelow(float base, float amplitude, float wavelength, float phase, Color c);

    TexturePtr finish(std::string name) const;

private:
    // Lays `c` over the pixels of the box (in shape space) as far as `inside`
    // covers them, sampled 4 x 4 per pixel.
    template <class Inside>
    void fill(float x0, float y0, float x1, float y1, Color c, Inside inside);

    int width_, height_;
    float scaleX_, scaleY_;
    std::vector<Color> pixels_;
};

}  // namespace st
