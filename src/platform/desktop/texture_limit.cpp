/*
 * Shrinks pictures on the CPU by powers of two. limitedSize gives the length of a side, and
 * applyTextureLimit fills each output pixel with the mean of its source block, or with the solid
 * colour when there are no matching pixels.
 */
#include "platform/desktop/texture_limit.h"

#include <algorithm>
#include <cmath>

namespace st {

// Each step halves the side: 256 at limit 2 gives 64, while 3 at limit 2 would give 0 and is
// raised to 1. The clamp also keeps the shift from being negative.
int limitedSize(int size, int limit) {
    limit = std::clamp(limit, 0, 8);
    return std::max(1, size >> limit);
}

static std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }

LimitedPixels applyTextureLimit(const Texture& t, int limit) {
    LimitedPixels out;
    out.width = limitedSize(t.width, limit);
    out.height = limitedSize(t.height, limit);
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    const std::size_t expected = static_cast<std::size_t>(t.width) * t.height * 4;
    // Pixels are read only if the buffer has exactly the length the size calls for; otherwise the
    // picture counts as solid.
    if (t.rgba.size() != expected) {
        const std::uint8_t c[4] = {byte(t.solid.r), byte(t.solid.g), byte(t.solid.b), byte(t.solid.a)};
        for (std::size_t i = 0; i < out.rgba.size(); ++i) out.rgba[i] = c[i % 4];
        return out;
    }
    // Each output pixel averages the source pixels that fall inside it.
    for (int y = 0; y < out.height; ++y) {
        // Blocks may differ in size: 5 rows reduced to 2 use rows 0-1 and 2-4. The y0 + 1 floor
        // keeps a block from being empty, so n below is never 0.
        int y0 = y * t.height / out.height, y1 = std::max(y0 + 1, (y + 1) * t.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            int x0 = x * t.width / out.width, x1 = std::max(x0 + 1, (x + 1) * t.width / out.width);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int c = 0; c < 4; ++c) sum[c] += t.rgba[(static_cast<std::size_t>(sy) * t.width + sx) * 4 + c];
            unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 3, not 2.
            for (int c = 0; c < 4; ++c)
                out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] =
                    static_cast<std::uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

}  // namespace st
