#pragma once
// Writing a picture as a PNG file, making its folder when missing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace st {

// `rgba` holds width * height * 4 bytes, rows from the top.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);

}  // namespace st
