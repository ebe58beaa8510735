#pragma once
// Reads the picture now in the window's framebuffer, rows from the top.
#include <cstdint>
#include <vector>

#include "platform/desktop/gl_api.h"

namespace st {

std::vector<std::uint8_t> captureFrame(const GlApi& gl, int width, int height);

}  // namespace st
