#include "world/Loader.h"

#include "platform/engine/engine.h"

namespace st {

namespace {

// The second '/'-separated part, or the whole path when there is none.
std::string secondPart(const std::string& path) {
    auto first = path.find('/');
    if (first == std::string::npos) return path;
    auto second = path.find('/', first + 1);
    return path.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

}  // namespace

GameObject* Loader::LoadObject(Engine& engine, const std::string& path) {
    GameObject* copy = engine.instantiate(templateName(path));
    if (copy) copy->setName(secondPart(path));
    return copy;
}

}  // namespace st
