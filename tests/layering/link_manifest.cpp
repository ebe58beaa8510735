/*
 * Reads the manifest text into targets by name and an index from folder to target names, then
 * answers which folders a folder may include from. A query starts at the links of the folder's
 * targets and follows, from there on, only what each linked target passes on.
 */
#include "link_manifest.h"

#include <sstream>

namespace st::layering {
namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Links written as generator expressions ($<LINK_ONLY:x> is how a static
// library passes on a private link) give no right to include anything.
std::vector<std::string> plainLinks(const std::string& field) {
    std::vector<std::string> links;
    for (const std::string& link : split(field, ' ')) {
        if (!link.empty() && link.rfind("$<", 0) != 0) links.push_back(link);
    }
    return links;
}

}  // namespace

LinkManifest LinkManifest::parse(const std::string& text) {
    LinkManifest manifest;
    for (const std::string& line : split(text, '\n')) {
        std::vector<std::string> fields = split(line, '\t');
        if (fields.size() < 3) continue;
        // getline yields no field after a final separator: "src/a\tst_a\tlibrary\t\t" splits into
        // four. Padding to five makes the reads of fields 3 and 4 valid.
        fields.resize(5);
        Target t{fields[0], plainLinks(fields[3]), plainLinks(fields[4]), fields[2] == "library"};
        manifest.targets_[fields[1]] = t;
        manifest.byFolder_.emplace(fields[0], fields[1]);
    }
    return manifest;
}

bool LinkManifest::hasTargets(const std::string& folder) const {
    return byFolder_.count(folder) > 0;
}

void LinkManifest::addPassedOn(const std::string& name, std::set<std::string>& folders,
                               std::set<std::string>& seen) const {
    const auto it = targets_.find(name);
    // External libraries have no entry and end the walk. The seen set ends it for targets that
    // link each other in a circle.
    if (it == targets_.end() || !seen.insert(name).second) return;
    folders.insert(it->second.folder);
    for (const std::string& next : it->second.passed) addPassedOn(next, folders, seen);
}

std::set<std::string> LinkManifest::reachableFolders(const std::string& folder, bool forHeaders) const {
    const auto [begin, end] = byFolder_.equal_range(folder);
    bool librariesOnly = true;
    // One program among the folder's targets is enough to make its headers count by own links.
    for (auto it = begin; it != end; ++it) librariesOnly &= targets_.at(it->second).library;
    const bool passedOnly = forHeaders && librariesOnly;
    std::set<std::string> folders{folder};
    std::set<std::string> seen;
    for (auto it = begin; it != end; ++it) {
        const Target& t = targets_.at(it->second);
        for (const std::string& link : (passedOnly ? t.passed : t.own)) addPassedOn(link, folders, seen);
    }
    return folders;
}

}  // namespace st::layering
