/*
 * Stores scene definitions in a vector whose positions serve as build indices, and maps load
 * priorities to step counts. Look-ups return pointers into that vector, so a later add() of a new
 * name may invalidate them.
 */
#include "platform/engine/scene_registry.h"

namespace st {

void SceneRegistry::add(const std::string& name, std::vector<SceneStep> steps) {
    for (auto& s : scenes_)
        if (s.name == name) {
            // Replacing the steps in place keeps the scene's build index.
            s.steps = std::move(steps);
            return;
        }
    scenes_.push_back({name, std::move(steps)});
}

const SceneDefinition* SceneRegistry::find(const std::string& name) const {
    for (auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

const SceneDefinition* SceneRegistry::at(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= count()) return nullptr;
    return &scenes_[buildIndex];
}

int SceneRegistry::buildIndexOf(const std::string& name) const {
    for (int i = 0; i < count(); ++i)
        if (scenes_[i].name == name) return i;
    // at() answers -1 with null, so an unknown name can be passed straight on.
    return -1;
}

std::vector<std::string> SceneRegistry::names() const {
    std::vector<std::string> out;
    for (auto& s : scenes_) out.push_back(s.name);
    return out;
}

int stepsPerFrame(LoadPriority p) {
    switch (p) {
        case LoadPriority::Low: return 1;
        case LoadPriority::BelowNormal: return 2;
        case LoadPriority::Normal: return 4;
        case LoadPriority::High: return 16;
    }
    // Reached only by a value outside the enum, which is treated as Normal.
    return 4;
}

}  // namespace st
