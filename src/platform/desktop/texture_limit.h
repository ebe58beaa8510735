#pragma once
// The engine's texture limit: 0 full, 1 half, 2 quarter resolution. Pictures
// are scaled down by averaging blocks of pixels before they are uploaded.
#include <cstdint>
#include <vector>

#include "platform/media/texture.h"

namespace st {

struct LimitedPixels {
    int width = 1;
    int height = 1;
    std::vector<std::uint8_t> rgba;  // rows from the top
};

// The size a texture has under the limit (never below 1 x 1).
int limitedSize(int size, int textureLimit);
// The picture of `texture` under the limit; a solid texture gives its colour
// at the limited size.
LimitedPixels applyTextureLimit(const Texture& texture, int textureLimit);

}  // namespace st
