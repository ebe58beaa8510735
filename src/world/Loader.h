#pragma once
// Loads effect templates by resource path. Every effect lives in the template
// registry under "Prefabs/" followed by its path.
#include <string>

namespace st {

class Engine;
class GameObject;

class Loader {
public:
    static constexpr const char* kRoot = "Prefabs/";

    // A fresh copy of the template "Prefabs/<path>", named after the second
    // part of the path ("Effects/Dust" gives "Dust"); null if there is none.
    static GameObject* LoadObject(Engine& engine, const std::string& path);
    // The registry name behind a path.
    static std::string templateName(const std::string& path) { return kRoot + path; }
};

}  // namespace st
