/*
 * Checks that the pixel buffer fits the stated size, makes the parent folder and hands the pixels
 * to stb_image_write, reporting each failure through the error text.
 */
#include "platform/desktop/png_file.h"

#include <system_error>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace st {

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    // The cast comes first so that the product is computed in size_t and not in int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        error = "no picture to write to " + file.string();
        return false;
    }
    std::error_code ec;
    // An existing folder is no error here, so the error code is tested rather than the return
    // value.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        error = "cannot make the folder " + file.parent_path().string() + ": " + ec.message();
        return false;
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace st
