/*
 * Finds the data folder by walking up from the program's own location, with the environment
 * variable taking precedence. File checks use error codes, so an unreadable folder counts as a
 * miss and the walk goes on.
 */
#include "platform/engine/data_folder.h"

#include <cstdlib>
#include <system_error>

namespace st {

namespace fs = std::filesystem;

fs::path executableFolder() {
    std::error_code ec;
    // This link is Linux's path to the running program; if it cannot be read, the working
    // directory stands in.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path findDataFolder(const std::string& probe) {
    // Returned as given, without looking for the probe.
    if (const char* forced = std::getenv("SPIDERTOWN_DATA"); forced && *forced) return forced;
    std::error_code ec;
    fs::path dir = executableFolder();
    // Tries the program's folder and up to three parents, at each level `data` before the install
    // layout.
    for (int up = 0; up <= 3 && !dir.empty(); ++up, dir = dir.parent_path()) {
        if (fs::exists(dir / "data" / probe, ec)) return dir / "data";
        if (fs::exists(dir / "share" / "spidertown" / "data" / probe, ec)) return dir / "share" / "spidertown" / "data";
        // The root is its own parent, so going on would repeat it.
        if (dir == dir.parent_path()) break;
    }
    return {};
}

}  // namespace st
