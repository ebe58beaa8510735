/*
 * Splits a bordered picture into up to nine screen and texture rectangle pairs by cutting each
 * axis at four edges and combining the cuts row by row.
 */
#include "platform/desktop/nine_slice.h"

#include <algorithm>

namespace st {

namespace {

// Cuts along one axis: positions on screen and in the texture at the four edges.
struct Cuts {
    float screen[4];
    float tex[4];
};

// When both borders together exceed the length, they shrink by one factor. With length 10 and
// borders of 8 and 8, the factor is 0.625, so each takes 5 on screen and the middle gets nothing.
// The texture cuts keep the full 8 pixels, so the whole border picture is squeezed rather than
// cropped.
Cuts cut(float start, float length, float uvStart, float uvLength, float first, float last, int texSize) {
    float edges = first + last;
    float shrink = edges > length && edges > 0 ? length / edges : 1;
    float a = first * shrink, b = last * shrink;
    float du = texSize > 0 ? 1.f / texSize : 0;
    return {{start, start + a, start + length - b, start + length},
            {uvStart, uvStart + first * du, uvStart + uvLength - last * du, uvStart + uvLength}};
}

}  // namespace

std::vector<SlicePiece> nineSlice(const Rect& r, const Rect& uv, const Offsets& border, int tw, int th) {
    if (border == Offsets{}) return {{r, uv}};
    Cuts x = cut(r.x, r.width, uv.x, uv.width, border.left, border.right, tw);
    Cuts y = cut(r.y, r.height, uv.y, uv.height, border.top, border.bottom, th);
    std::vector<SlicePiece> out;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            Rect s{x.screen[i], y.screen[j], x.screen[i + 1] - x.screen[i], y.screen[j + 1] - y.screen[j]};
            // A side without a border, or a middle squeezed to nothing, yields an empty strip, so
            // the result may hold fewer than nine pieces.
            if (s.width <= 0 || s.height <= 0) continue;
            out.push_back({s, {x.tex[i], y.tex[j], x.tex[i + 1] - x.tex[i], y.tex[j + 1] - y.tex[j]}});
        }
    return out;
}

}  // namespace st
