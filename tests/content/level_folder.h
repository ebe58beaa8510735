#pragma once
// The level files as they stand in the source tree.
#include <filesystem>

namespace st {

inline const std::filesystem::path kLevels = SPIDERTOWN_SOURCE_LEVELS;

}  // namespace st
