#pragma once
// A picture the GUI, the widgets and materials refer to. Headless code only
// needs its name and size; a renderer uploads `rgba` when present, otherwise
// it fills the texture with `solid`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/color.h"

namespace st {

struct Texture {
    std::string name;
    int width = 1;
    int height = 1;
    Color solid = Color::white();
    // width * height * 4 bytes, rows from the top; empty for a solid texture.
    std::vector<std::uint8_t> rgba;

    static std::shared_ptr<const Texture> makeSolid(std::string name, Color colour, int width = 4,
                                                    int height = 4);
};

using TexturePtr = std::shared_ptr<const Texture>;

}  // namespace st
