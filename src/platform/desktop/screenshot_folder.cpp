/*
 * Builds screenshot paths from the environment, treating an empty variable like an unset one; it
 * only puts paths together and creates no folder on disk.
 */
#include "platform/desktop/screenshot_folder.h"

#include <cstdlib>

namespace st {

std::filesystem::path screenshotFolder() {
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    if (pictures && *pictures) return std::filesystem::path(pictures) / "spidertown";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / "Pictures" / "spidertown";
    return std::filesystem::path("screenshots");
}

std::filesystem::path screenshotPath(const std::filesystem::path& folder, const std::string& fileName) {
    std::filesystem::path name(fileName);
    if (name.is_absolute()) return name;
    return folder / name;
}

}  // namespace st
