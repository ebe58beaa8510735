#pragma once
// Reading back the PNG files the game writes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace st::test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top

    const std::uint8_t* at(int x, int y) const { return &rgba[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

std::optional<Picture> readPng(const std::string& path);
// How many different colours the picture holds (alpha ignored).
std::size_t distinctColours(const Picture& p);

}  // namespace st::test
