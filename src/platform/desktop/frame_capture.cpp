/*
 * Copies the window's framebuffer into an opaque RGBA image, turning OpenGL's bottom-up rows over.
 * With double buffering it has to run before the swap, which leaves the back buffer undefined.
 */
#include "platform/desktop/frame_capture.h"

#include <algorithm>

namespace st {

std::vector<std::uint8_t> captureFrame(const GlApi& gl, int width, int height) {
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> rgba(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // With a height of 3, output row 0 comes from row 2, and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * row), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(y * row));
    // The window has no use for transparency; a saved picture should not have any.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

}  // namespace st
