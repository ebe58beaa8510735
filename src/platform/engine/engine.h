#pragma once
// One engine instance: scenes, clock, random, preferences, input, log,
// templates and the platform systems plugged into the frame. No globals, so
// several engines (several game clients) can run side by side in one process.
//
// One frame: input and incoming messages -> fixed physics steps (each:
// fixedUpdate, simulate, contacts) -> update -> due delayed calls -> resumed
// routines -> lateUpdate -> outgoing streams -> draw and GUI pass -> end of
// frame: deferred destroys, scene switch, preference flush.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/delayed_calls.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/routine_runner.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_registry.h"
#include "platform/engine/settings.h"
#include "platform/engine/templates.h"
#include "platform/engine/time.h"
#include "platform/prefs/preference_store.h"

namespace st {

// Opens the engine's lifecycle entry points to the object model alone: game
// code switches objects and components with setActive, setEnabled and
// addComponent, and cannot fire a hook (onEnable, awake ...) by itself.
class LifecycleKey {
    friend class Component;
    friend class GameObject;
    friend class Scene;
    LifecycleKey() {}
};

struct EngineConfig {
    std::uint64_t seed = 1;
    std::string prefsPath = ":memory:";
    bool echoLog = true;
    // Log lines kept for reading back (tests); 0, as in the game, keeps none.
    std::size_t keptLogLines = 0;
    // Called with every log line from the start (the headless runner prints them).
    std::function<void(const LogLine&)> onLogLine;
    double fixedFramesPerSecond = 60;  // used when no clock is given
    std::unique_ptr<Clock> clock;      // default: a fixed clock at fixedFramesPerSecond
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- the frame ---
    void frame();
    void runFrames(int n);
    // Frames until game time has advanced that far; while the time scale is 0,
    // until unscaled time has.
    void runSeconds(double gameSeconds);

    // --- services ---
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    float timeScale() const { return time_.timeScale; }
    Random& random() { return random_; }
    PreferenceStore& prefs() { return *prefs_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    EngineSettings& settings() { return settings_; }
    TemplateRegistry& templates() { return templates_; }
    SceneRegistry& sceneRegistry() { return sceneRegistry_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    RoutineRunner& routines() { return routines_; }
    Clock& clock() { return *clock_; }

    // --- platform systems ---
    template <class T>
    T& addSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* findSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    // --- scenes ---
    Scene& activeScene() { return *active_; }
    // The objects kept across scene changes live here.
    Scene& keptScene() { return *kept_; }
    // Loads at the end of this frame.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    // Builds over several frames; the returned load reports progress.
    std::shared_ptr<AsyncLoad> loadSceneAsync(const std::string& name, LoadPriority priority = LoadPriority::Normal);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex, LoadPriority priority = LoadPriority::Normal);
    bool hasScene(const std::string& name) const { return sceneRegistry_.find(name) != nullptr; }
    void dontDestroyOnLoad(GameObject& obj);

    // --- objects ---
    GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
    // A fresh copy of a template at a position and rotation; null if unknown.
    GameObject* instantiate(const std::string& templateName, Vec3 position = {}, Quat rotation = {});
    GameObject* instantiate(const TemplateRef& ref, Vec3 position = {}, Quat rotation = {}) {
        return instantiate(ref.name, position, rotation);
    }
    // Destroys at the end of this frame, or after `delay` game seconds.
    void destroy(GameObject* obj, float delay = 0);
    void destroy(Component* component);

    // Active objects of the active scene and of the kept objects.
    GameObject* find(const std::string& nameOrPath) const;
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
    template <class T>
    T* findObjectOfType() const {
        if (T* t = active_->findObjectOfType<T>()) return t;
        return kept_->findObjectOfType<T>();
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        auto out = active_->findObjectsOfType<T>();
        for (T* t : kept_->findObjectsOfType<T>()) out.push_back(t);
        return out;
    }

    // --- application ---
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The application goes to the background: everything is written out.
    void pause();

    // --- reported by objects, components and scenes ---
    void componentAttached(Component& c, LifecycleKey);
    void objectActivated(GameObject& obj, LifecycleKey);
    void objectDeactivated(GameObject& obj, LifecycleKey);
    void componentEnabled(Component& c, LifecycleKey);
    void componentDisabled(Component& c, LifecycleKey);

private:
    // Index loop: a hook may add a system (physics is made on first use).
    template <class F>
    void forEachSystem(F&& f) {
        for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
    }
    void wake(Component& c);    // awake, then onEnable when it is on
    void enable(Component& c);  // onEnable, and start queued once
    void runPendingStarts();
    void fixedSteps();
    void endOfFrame();
    void processDestroyQueue();
    void purgeDestroyed();
    void destroyNow(GameObject& obj);
    void destroyComponentNow(Component& c);
    void switchScene();
    void advanceAsyncLoad();
    void buildSceneStep();
    void activateLoadedScene();

    EngineConfig config_;
    std::unique_ptr<Clock> clock_;
    Time time_;
    Random random_;
    Log log_;
    std::unique_ptr<PreferenceStore> prefs_;
    Input input_;
    EngineSettings settings_;
    TemplateRegistry templates_;
    SceneRegistry sceneRegistry_;
    DelayedCalls delayedCalls_;
    RoutineRunner routines_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;

    // Components in wake order; destroyed ones are dropped at the end of the frame.
    std::vector<Component*> behaviours_;
    std::vector<Component*> pendingStarts_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;

    // Scene loading: a synchronous request, or an asynchronous one in progress.
    struct PendingLoad {
        const SceneDefinition* definition = nullptr;
        std::shared_ptr<AsyncLoad> async;
        std::unique_ptr<Scene> staging;
        std::size_t nextStep = 0;
    };
    std::unique_ptr<PendingLoad> load_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    // While objects are being torn down, further destroys only queue, so
    // nothing is freed under a loop that is still walking it.
    bool draining_ = false;
    struct DrainScope {
        explicit DrainScope(Engine& e) : engine(e), outer(!e.draining_) { e.draining_ = true; }
        ~DrainScope() {
            if (outer) engine.draining_ = false;
        }
        Engine& engine;
        bool outer;
    };
};

}  // namespace st
