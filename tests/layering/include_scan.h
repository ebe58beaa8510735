#pragma once
// The quoted includes of the project's sources, as the preprocessor would
// first see them (one per line, comments not understood).
#include <filesystem>
#include <string>
#include <vector>

namespace st::layering {

struct Include {
    std::string file;  // from the repository's root, e.g. "src/world/Loader.cpp"
    int line = 0;
    std::string header;  // as written, e.g. "platform/engine/engine.h"
};

// Every `#include "..."` of the .h and .cpp files under `folder` (a path from
// `root`), in a stable order.
std::vector<Include> quotedIncludes(const std::filesystem::path& root, const std::string& folder);

}  // namespace st::layering
