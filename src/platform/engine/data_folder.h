#pragma once
// Where the game's data files are: the folder named by $SPIDERTOWN_DATA when
// it is set, else the first `data` folder holding `probe` found beside the
// running program or up to three folders above it (a build tree keeps one
// copy for all its programs), else share/spidertown/data of an install.
// Empty when none is found.
#include <filesystem>
#include <string>

namespace st {

std::filesystem::path executableFolder();
std::filesystem::path findDataFolder(const std::string& probe);

}  // namespace st
