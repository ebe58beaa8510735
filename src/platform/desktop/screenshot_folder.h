#pragma once
// Where the game keeps its screenshots: "spidertown" in the user's pictures
// folder ($XDG_PICTURES_DIR, else ~/Pictures), or ./screenshots when there
// is no home. A screenshot name that is an absolute path is kept as it is.
#include <filesystem>
#include <string>

namespace st {

std::filesystem::path screenshotFolder();
std::filesystem::path screenshotPath(const std::filesystem::path& folder, const std::string& fileName);

}  // namespace st
