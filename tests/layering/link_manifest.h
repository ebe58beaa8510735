#pragma once
// What each folder's build targets link, as CMake wrote it down at configure
// time (cmake/link_manifest.cmake), and so which folders' headers the files
// of a folder may include.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace st::layering {

class LinkManifest {
public:
    // One line a target: folder, target, "library" or "program", its own
    // links, the links it passes on; links separated by spaces.
    static LinkManifest parse(const std::string& text);

    bool hasTargets(const std::string& folder) const;
    // The folder itself and the folders of every project library that the
    // folder's targets link, with what those pass on. For a folder of
    // libraries only and `forHeaders`, only what its libraries pass on:
    // a header is read by every user of the library.
    std::set<std::string> reachableFolders(const std::string& folder, bool forHeaders) const;

private:
    struct Target {
        std::string folder;
        std::vector<std::string> own;
        std::vector<std::string> passed;
        bool library = false;
    };
    void addPassedOn(const std::string& name, std::set<std::string>& folders,
                     std::set<std::string>& seen) const;

    std::map<std::string, Target> targets_;
    std::multimap<std::string, std::string> byFolder_;
};

}  // namespace st::layering
