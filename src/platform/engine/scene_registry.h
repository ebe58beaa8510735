#pragma once
// Scenes by name and build index (the order they were registered in). A scene
// is built by its steps, one after another; an asynchronous load spreads the
// steps over frames and reports its progress.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace st {

class Scene;

using SceneStep = std::function<void(Scene&)>;

struct SceneDefinition {
    std::string name;
    std::vector<SceneStep> steps;
};

class SceneRegistry {
public:
    void add(const std::string& name, SceneStep build) { add(name, std::vector<SceneStep>{std::move(build)}); }
    void add(const std::string& name, std::vector<SceneStep> steps);
    const SceneDefinition* find(const std::string& name) const;
    const SceneDefinition* at(int buildIndex) const;
    int buildIndexOf(const std::string& name) const;
    int count() const { return static_cast<int>(scenes_.size()); }
    std::vector<std::string> names() const;

private:
    std::vector<SceneDefinition> scenes_;
};

// Background loads take fewer build steps per frame.
enum class LoadPriority { Low, BelowNormal, Normal, High };
int stepsPerFrame(LoadPriority p);

class AsyncLoad {
public:
    const std::string& sceneName() const { return sceneName_; }
    // 0 when started, 1 once the scene is active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    LoadPriority priority() const { return priority_; }
    void setPriority(LoadPriority p) { priority_ = p; }
    // Runs once the scene is active, after the old scene's objects are gone
    // (so it must not reach into them).
    void whenDone(std::function<void()> then) { whenDone_.push_back(std::move(then)); }

private:
    friend class Engine;
    std::vector<std::function<void()>> whenDone_;
    std::string sceneName_;
    float progress_ = 0;
    bool done_ = false;
    LoadPriority priority_ = LoadPriority::Normal;
};

}  // namespace st
