#pragma once
// A scene owns its objects. Objects made while the scene is being built (by a
// scene builder or a template factory) are born together when the build ends,
// so their fields are set before their components wake.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/game_object.h"

namespace st {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return engine_; }

    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);

    // Objects in creation order, destroyed ones excluded.
    std::vector<GameObject*> objects() const;
    std::vector<GameObject*> roots() const;
    std::size_t objectCount() const { return objects_.size(); }

    // Active objects only, like the game's own look-ups; a switched-off
    // component on an active object is still found.
    GameObject* find(const std::string& nameOrPath) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    template <class T>
    T* findObjectOfType() const {
        for (auto& o : objects_)
            if (!o->destroyed() && o->activeInHierarchy())
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->destroyed() && o->activeInHierarchy())
                for (T* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }

    // While a build scope is open, new objects wait to be born.
    bool building() const { return buildDepth_ > 0; }
    class BuildScope {
    public:
        explicit BuildScope(Scene& s);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Scene& scene_;
    };

private:
    friend class Engine;
    // Wakes every unborn object (called when a build ends).
    void birthPending();
    void adopt(std::shared_ptr<GameObject> obj);
    std::shared_ptr<GameObject> release(GameObject& obj);
    void removeDestroyed();

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<GameObject*> unborn_;
    int buildDepth_ = 0;
};

}  // namespace st
