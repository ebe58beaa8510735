#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/prefs/preference_store.h"

namespace st {

namespace fs = std::filesystem;

namespace {

fs::path userDataHome() {
    // A relative XDG_DATA_HOME is invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share";
    if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return fs::path(user->pw_dir) / ".local" / "share";
    return fs::current_path();
}

}  // namespace

std::string defaultPreferencePath() {
    const fs::path directory = userDataHome() / "spidertown";
    std::error_code ec;
    fs::create_directories(directory, ec);  // a failure shows when the store is opened
    return (directory / "prefs.sqlite").string();
}

}  // namespace st
