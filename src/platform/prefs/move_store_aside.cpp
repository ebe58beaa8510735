/*
 * Renames a damaged store, together with its SQLite companion files, to an unused name beside it.
 * The name is settled first, then the main file moves, then the companions. If a companion fails
 * to move, the earlier renames are undone as far as possible. The caller gets the new path, or an
 * empty string with `error` filled in.
 */
#include "platform/prefs/move_store_aside.h"

#include <ctime>
#include <filesystem>
#include <utility>
#include <vector>

namespace st {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool nameTaken(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec)) return true;
    // A stray companion under this name would be overwritten or paired with the moved store, so it
    // blocks the name too.
    for (const char* suffix : kCompanionSuffixes)
        if (fs::exists(base + suffix, ec)) return true;
    return false;
}

std::string freeName(const std::string& path) {
    const std::string base = path + ".corrupt-" + timestamp();
    if (!nameTaken(base)) return base;
    // A second move within the same second gets "-2", and so on up to "-999"; after that the empty
    // result means failure.
    for (int n = 2; n < 1000; ++n) {
        const std::string candidate = base + "-" + std::to_string(n);
        if (!nameTaken(candidate)) return candidate;
    }
    return "";
}

}  // namespace

std::string moveStoreAside(const std::string& path, std::string& error) {
    const std::string target = freeName(path);
    if (target.empty()) {
        error = "no free name next to it";
        return "";
    }

    std::vector<std::pair<std::string, std::string>> moved;
    auto undo = [&moved] {
        std::error_code ignored;
        // Newest first; failures here are ignored so the caller still sees the error that caused
        // the undo.
        for (auto it = moved.rbegin(); it != moved.rend(); ++it) fs::rename(it->second, it->first, ignored);
    };

    std::error_code ec;
    fs::rename(path, target, ec);
    // Nothing else has moved yet, so there is nothing to undo.
    if (ec) {
        error = ec.message();
        return "";
    }
    moved.emplace_back(path, target);

    // A companion left behind would be taken up by the fresh store of the same name.
    for (const char* suffix : kCompanionSuffixes) {
        const std::string from = path + suffix;
        if (!fs::exists(from, ec)) continue;
        // The suffix is kept after the new name because SQLite finds these files by the database's
        // name.
        fs::rename(from, target + suffix, ec);
        if (ec) {
            error = "moving " + from + ": " + ec.message();
            undo();
            return "";
        }
        moved.emplace_back(from, target + suffix);
    }
    return target;
}

}  // namespace st
