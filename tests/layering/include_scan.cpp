/*
 * Collects the source files under a folder, sorts them and matches each line against one pattern,
 * giving a record of file, line number and header for each hit.
 */
#include "include_scan.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace st::layering {

std::vector<Include> quotedIncludes(const std::filesystem::path& root, const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    // A folder that does not exist gives an empty list, not an exception.
    if (fs::is_directory(root / folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
        }
    }
    // Directory iteration has no fixed order; sorting keeps reports the same between runs.
    std::sort(files.begin(), files.end());

    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> found;
    for (const fs::path& path : files) {
        std::ifstream in(path);
        std::string text;
        int line = 0;
        while (std::getline(in, text)) {
            ++line;
            std::smatch m;
            if (std::regex_search(text, m, kInclude)) {
                found.push_back({fs::relative(path, root).generic_string(), line, m[1].str()});
            }
        }
    }
    return found;
}

}  // namespace st::layering
