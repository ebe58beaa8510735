/*
 * Decodes a PNG file into a Picture that owns its pixels, and counts the different colours in one.
 */
#include "picture.h"

#include <unordered_set>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace st::test {

std::optional<Picture> readPng(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    // Asking for four channels makes the decoder add alpha where the file has none, so the size
    // computed below always fits.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    // The pixels have been copied, and stb's buffer must go back through its own function.
    stbi_image_free(data);
    return p;
}

std::size_t distinctColours(const Picture& p) {
    std::unordered_set<std::uint32_t> seen;
    // Red, green and blue are packed into one number per pixel.
    for (std::size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        seen.insert(static_cast<std::uint32_t>(p.rgba[i]) << 16 | static_cast<std::uint32_t>(p.rgba[i + 1]) << 8 |
                    p.rgba[i + 2]);
    return seen.size();
}

}  // namespace st::test
