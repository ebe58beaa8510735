#pragma once
// Named factories. Each builds a fresh object graph in the given scene and
// returns its root; effects live under their resource path, network templates
// under their template name.
#include <functional>
#include <map>
#include <string>

namespace st {

class GameObject;
class Scene;

using TemplateFactory = std::function<GameObject&(Scene&)>;

// A field that names a template (an effect, a ragdoll, food...).
struct TemplateRef {
    std::string name;
    bool empty() const { return name.empty(); }
};

class TemplateRegistry {
public:
    void add(const std::string& name, TemplateFactory factory) { factories_[name] = std::move(factory); }
    bool has(const std::string& name) const { return factories_.count(name) > 0; }
    const TemplateFactory* find(const std::string& name) const {
        auto it = factories_.find(name);
        return it == factories_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, TemplateFactory> factories_;
};

}  // namespace st
