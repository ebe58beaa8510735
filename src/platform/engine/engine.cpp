/*
 * Drives the game frame by frame and owns the life and death of scenes, objects and components.
 * Each frame advances the clock, starts newly enabled components, runs fixed steps, updates,
 * delayed calls, routines, late updates and the GUI pass, then settles whatever was put off.
 * Destroys and synchronous scene loads asked for during a frame wait for its end; outside a frame
 * they happen at once, unless a teardown is already running. The component lists hold raw
 * pointers, so they must be purged before a scene frees its objects.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <utility>

namespace st {

Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
    // The clock is moved out of config_, so from here on clock_ is the one to use and
    // config_.clock is empty.
    clock_ = config_.clock ? std::move(config_.clock) : std::make_unique<FixedClock>(config_.fixedFramesPerSecond);
    log_.setEchoToStderr(config_.echoLog);
    log_.keepLines(config_.keptLogLines);
    log_.setListener(std::move(config_.onLogLine));
    // The stamp reads time_ at the moment a line is logged, so each line carries the game time and
    // frame it was written in.
    log_.setStamp([this](LogLine& line) {
        line.gameTime = time_.time;
        line.frame = time_.frameCount;
    });
    prefs_ = openPreferenceStore(config_.prefsPath, [this](const std::string& e) { log_.error(e); });
    routines_.setLog(&log_);
    active_ = std::make_unique<Scene>(*this, "", -1);
    kept_ = std::make_unique<Scene>(*this, "kept", -1);
}

Engine::~Engine() {
    // Components go before the systems they may use.
    {
        // Destroys asked for by onDestroy hooks only queue here, which keeps the root lists stable
        // while they are walked.
        DrainScope draining(*this);
        for (auto* scene : {active_.get(), kept_.get()})
            for (GameObject* o : scene->roots()) destroyNow(*o);
    }
    // Drop the raw pointers before the scenes below free the components they point to.
    behaviours_.clear();
    active_.reset();
    kept_.reset();
    // Flushed after the teardown, so preferences written by an onDestroy hook are kept too.
    if (prefs_) prefs_->flush();
    systems_.clear();
}

// ---------------------------------------------------------------- the frame

void Engine::frame() {
    // From here to the end of the frame, destroy and loadScene only record their request.
    inFrame_ = true;
    double real = clock_->nextFrameSeconds();
    // A long hitch is cut down: with a maximum of 0.1, a frame that took 0.5 real seconds advances
    // unscaled time by 0.1 and, at time scale 2, game time by 0.2. Only realtimeSinceStartup shows
    // the full gap.
    float unscaled = static_cast<float>(std::min<double>(real, time_.maximumDeltaTime));
    time_.unscaledDeltaTime = unscaled;
    time_.unscaledTime += unscaled;
    time_.realtimeSinceStartup = clock_->realSeconds();
    time_.deltaTime = unscaled * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    input_.beginFrame();
    forEachSystem([&](EngineSystem& s) { s.beginFrame(*this); });

    runPendingStarts();
    fixedSteps();
    // A second pass, so that components created or enabled during the fixed steps have started
    // before update.
    runPendingStarts();

    // The count is taken first and the list is indexed, because update may wake components and
    // grow the vector. Newcomers have not started yet; their start comes in the next frame.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->update();
    }

    // Both run on game time as just advanced, so at time scale 0 calls due later stay pending.
    delayedCalls_.runDue(time_.time);
    routines_.resumeDue(time_.time, time_.frameCount);

    n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
    }
    forEachSystem([&](EngineSystem& s) { s.afterLateUpdate(*this); });

    forEachSystem([&](EngineSystem& s) { s.draw(*this); });
    forEachSystem([&](EngineSystem& s) { s.beforeGui(*this); });
    n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = behaviours_[i];
        if (!c->started_ || !c->isActiveAndEnabled()) continue;
        forEachSystem([&](EngineSystem& s) { s.beforeComponentGui(*this, *c); });
        c->onGUI();
    }
    forEachSystem([&](EngineSystem& s) { s.afterGui(*this); });

    endOfFrame();
    inFrame_ = false;
}

void Engine::runFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// Runs no frame at all for zero or negative gameSeconds. The small tolerance keeps rounding in the
// summed frame times from costing an extra frame.
void Engine::runSeconds(double gameSeconds) {
    // Game time stands still at time scale 0: while it does, the run ends once
    // as much unscaled time has gone by, instead of never.
    const double gameUntil = time_.time + gameSeconds - 1e-9;
    // Measured from the start of the call, so if the scale drops to 0 halfway, the unscaled time
    // already spent counts as well.
    const double unscaledUntil = time_.unscaledTime + gameSeconds - 1e-9;
    while (time_.time < gameUntil) {
        if (time_.timeScale == 0 && time_.unscaledTime >= unscaledUntil) break;
        frame();
    }
}

void Engine::runPendingStarts() {
    // Starting may create further components; they start in this same pass.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        // Swapped out because start may enable components, and enable appends to pendingStarts_
        // while the batch is being walked.
        batch.swap(pendingStarts_);
        for (Component* c : batch) {
            // Cleared even when the component is skipped below, so that enabling it again later
            // can queue it anew.
            c->startQueued_ = false;
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            // Set before the call: a start that switches its component off and on again must not
            // queue a second start.
            c->started_ = true;
            c->start();
        }
    }
}

void Engine::fixedSteps() {
    // Read once, so a step length changed by a fixedUpdate takes effect in the next frame.
    const double step = time_.fixedDeltaTime;
    if (step <= 0) return;
    // Catches up in whole steps and carries the rest over. With step 0.02, fixedTime 0.10 and time
    // 0.15, two steps run, to 0.12 and 0.14; 0.16 would overshoot, so 0.01 waits for the next
    // frame. The tolerance stops rounding from delaying a step that is just due.
    while (time_.fixedTime + step <= time_.time + 1e-9) {
        time_.fixedTime += step;
        std::size_t n = behaviours_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = behaviours_[i];
            if (c->started_ && c->isActiveAndEnabled()) c->fixedUpdate();
        }
        forEachSystem([&](EngineSystem& s) { s.physicsStep(*this, static_cast<float>(step)); });
    }
}

void Engine::endOfFrame() {
    // Pending destroys go first, so a scene switch starts from lists without dead components.
    processDestroyQueue();
    if (load_) {
        if (load_->async)
            advanceAsyncLoad();
        else
            switchScene();
    }
    forEachSystem([&](EngineSystem& s) { s.endFrame(*this); });
    prefs_->flush();
}

void Engine::processDestroyQueue() {
    // Must be read before DrainScope sets draining_, or no call would ever count as the outermost.
    const bool outermost = !draining_;
    DrainScope draining(*this);
    // Destroying may queue more destroys (a component's onDestroy).
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // Each round takes both queues whole, and hooks fill fresh ones for the next round. The
        // handles cover targets that went away in the meantime.
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& c : comps)
            if (Component* p = c.get()) destroyComponentNow(*p);
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& o : objs)
            if (GameObject* p = o.get(); p && !p->destroyed()) destroyNow(*p);
    }
    // A nested call leaves the clearing up to the outer one, which may still be walking these
    // lists.
    if (!outermost) return;
    purgeDestroyed();
    active_->removeDestroyed();
    kept_->removeDestroyed();
}

// Reads destroyed_ through the raw pointers, so it has to run before the scenes release the
// destroyed objects.
void Engine::purgeDestroyed() {
    auto gone = [](Component* c) { return c->destroyed_; };
    behaviours_.erase(std::remove_if(behaviours_.begin(), behaviours_.end(), gone), behaviours_.end());
    pendingStarts_.erase(std::remove_if(pendingStarts_.begin(), pendingStarts_.end(), gone), pendingStarts_.end());
}

// ------------------------------------------------------------- lifecycle

void Engine::componentAttached(Component& c, LifecycleKey) { wake(c); }

// Components that never woke get awake first; those already awake only get onEnable again. The
// index loop allows for hooks that add components.
void Engine::objectActivated(GameObject& obj, LifecycleKey) {
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.destroyed_) continue;
        if (!c.awakened_) {
            wake(c);
        } else if (c.enabled_) {
            enable(c);
        }
        if (!obj.activeInHierarchy()) return;  // switched off again by a component
    }
}

void Engine::objectDeactivated(GameObject& obj, LifecycleKey) {
    // Index loop with a held copy: a hook may add components.
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        auto c = obj.components_[i];
        // A component that never woke had no onEnable, so it gets no onDisable either.
        if (!c->awakened_ || c->destroyed_) continue;
        if (c->enabled_) c->onDisable();
        // Routines stop even for a component that was switched off itself; its delayed calls are
        // left pending.
        routines_.stopAll(c.get());
    }
}

void Engine::componentEnabled(Component& c, LifecycleKey) { enable(c); }

void Engine::componentDisabled(Component& c, LifecycleKey) { c.onDisable(); }

void Engine::wake(Component& c) {
    if (!c.owner_->activeInHierarchy() || c.awakened_) return;
    // Set before awake runs, so a hook that toggles its own object cannot cause a second awake.
    c.awakened_ = true;
    // The order of this list is the order of update, lateUpdate and onGUI.
    behaviours_.push_back(&c);
    c.awake();
    // Checked afresh, since awake may have switched off the component or its object.
    if (c.enabled_ && !c.destroyed_ && c.owner_->activeInHierarchy()) enable(c);
}

void Engine::enable(Component& c) {
    c.onEnable();
    // Toggling a component several times before its start still queues it once, and after its
    // start not at all.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStarts_.push_back(&c);
    }
}

// -------------------------------------------------------------- objects

GameObject& Engine::createObject(const std::string& name, GameObject* parent) {
    return active_->createObject(name, parent);
}

GameObject* Engine::instantiate(const std::string& templateName, Vec3 position, Quat rotation) {
    const TemplateFactory* factory = templates_.find(templateName);
    if (!factory) {
        log_.warning("no template named " + templateName);
        return nullptr;
    }
    GameObject* root = nullptr;
    {
        Scene::BuildScope scope(*active_);
        root = &(*factory)(*active_);
        // Placed while the build scope is still open, before the new objects are let loose in the
        // scene.
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    }
    return root;
}

void Engine::destroy(GameObject* obj, float delay) {
    if (!obj || obj->destroyed()) return;
    if (delay > 0) {
        // Held by handle, because the object may be destroyed some other way before the delay is
        // over. When the call does run, it comes back here without a delay and joins the queue of
        // that frame.
        Ref<GameObject> target(obj);
        delayedCalls_.schedule(this, "destroy", time_.time + delay, -1, [this, target] {
            if (GameObject* o = target.get()) destroy(o);
        });
        return;
    }
    if (obj->destroyQueued_) return;
    // Several destroys of one object in a frame make a single queue entry. The object stays fully
    // alive until the queue is processed.
    obj->destroyQueued_ = true;
    destroyQueue_.push_back(Ref<GameObject>(obj));
    if (!inFrame_ && !draining_) processDestroyQueue();
}

void Engine::destroy(Component* component) {
    if (!component || component->destroyed_) return;
    // May queue the same component twice; the second entry finds it gone or marked destroyed and
    // does nothing.
    componentDestroyQueue_.push_back(Ref<Component>(component));
    if (!inFrame_ && !draining_) processDestroyQueue();
}

void Engine::destroyComponentNow(Component& c) {
    if (c.destroyed_) return;
    if (c.awakened_ && c.enabled_ && c.owner_->activeInHierarchy()) c.onDisable();
    // Set between the hooks: onDisable still sees a live component, onDestroy sees one marked
    // destroyed.
    c.destroyed_ = true;
    if (c.awakened_) c.onDestroy();
    // Cancelled after onDestroy, so that calls and routines begun by that hook are dropped as
    // well.
    delayedCalls_.cancelAll(&c);
    routines_.stopAll(&c);
    auto& list = c.owner_->components_;
    auto keep = c.shared_from_this();  // alive until the lists forget it
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; }), list.end());
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), &c), behaviours_.end());
    pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), &c), pendingStarts_.end());
}

void Engine::destroyNow(GameObject& obj) {
    if (obj.destroyed_) return;
    // Children first, so a parent's onDestroy sees a finished subtree.
    std::vector<Transform*> kids = obj.transform().children();
    // Walks a copy, because each child removes itself from its parent's children_ at the end of
    // its own destroyNow.
    for (Transform* k : kids) destroyNow(k->gameObject());
    // Two passes: every enabled component gets onDisable before the first onDestroy, so hooks can
    // still reach their siblings in the first pass.
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        auto c = obj.components_[i];
        if (c->destroyed_) continue;
        if (c->awakened_ && c->enabled_ && obj.activeInHierarchy()) c->onDisable();
    }
    obj.destroyed_ = true;
    // A component added by an onDestroy hook is reached too; as the object is already marked
    // destroyed, attach did not wake it and it gets no hooks.
    for (std::size_t i = 0; i < obj.components_.size(); ++i) {
        auto c = obj.components_[i];
        if (c->destroyed_) continue;
        c->destroyed_ = true;
        if (c->awakened_) c->onDestroy();
        delayedCalls_.cancelAll(c.get());
        routines_.stopAll(c.get());
    }
    // Only the link to the parent is cut here. The components stay in the engine's lists until
    // purgeDestroyed.
    if (Transform* p = obj.transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &obj.transform()), sib.end());
        obj.transform().parent_ = nullptr;
    }
}

GameObject* Engine::find(const std::string& nameOrPath) const {
    if (GameObject* o = active_->find(nameOrPath)) return o;
    return kept_->find(nameOrPath);
}

GameObject* Engine::findWithTag(const std::string& tag) const {
    if (GameObject* o = active_->findWithTag(tag)) return o;
    return kept_->findWithTag(tag);
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
    auto out = active_->findAllWithTag(tag);
    for (GameObject* o : kept_->findAllWithTag(tag)) out.push_back(o);
    return out;
}

void Engine::dontDestroyOnLoad(GameObject& obj) {
    // Moves the whole tree: naming a child keeps its root and everything below it.
    GameObject& root = obj.transform().root()->gameObject();
    if (&root.scene() == kept_.get()) return;
    auto owned = root.scene().release(root);
    if (owned) kept_->adopt(std::move(owned));
}

void Engine::pause() { prefs_->flush(); }

// --------------------------------------------------------------- scenes

void Engine::loadScene(const std::string& name) {
    const SceneDefinition* def = sceneRegistry_.find(name);
    if (!def) {
        log_.error("no scene named " + name);
        return;
    }
    // Replaces any load still pending, including an asynchronous one with its half-built scene;
    // the latest request wins.
    load_ = std::make_unique<PendingLoad>();
    load_->definition = def;
    if (!inFrame_) switchScene();
}

void Engine::loadScene(int buildIndex) {
    const SceneDefinition* def = sceneRegistry_.at(buildIndex);
    if (!def) {
        log_.error("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    loadScene(def->name);
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(const std::string& name, LoadPriority priority) {
    auto async = std::make_shared<AsyncLoad>();
    async->sceneName_ = name;
    async->priority_ = priority;
    const SceneDefinition* def = sceneRegistry_.find(name);
    if (!def) {
        log_.error("no scene named " + name);
        return async;  // never completes, as a load of a missing scene cannot
    }
    load_ = std::make_unique<PendingLoad>();
    load_->definition = def;
    load_->async = async;
    // Built beside the active scene, one batch at each end of frame, even when requested outside a
    // frame.
    load_->staging = std::make_unique<Scene>(*this, def->name, sceneRegistry_.buildIndexOf(def->name));
    ++load_->staging->buildDepth_;  // its objects are born when it becomes active
    return async;
}

std::shared_ptr<AsyncLoad> Engine::loadSceneAsync(int buildIndex, LoadPriority priority) {
    const SceneDefinition* def = sceneRegistry_.at(buildIndex);
    if (!def) {
        log_.error("no scene at build index " + std::to_string(buildIndex));
        return std::make_shared<AsyncLoad>();
    }
    return loadSceneAsync(def->name, priority);
}

void Engine::buildSceneStep() {
    // The caller must have checked that a step is left; the index moves on before the step runs.
    const SceneStep& step = load_->definition->steps[load_->nextStep++];
    step(*load_->staging);
}

void Engine::advanceAsyncLoad() {
    int budget = stepsPerFrame(load_->async->priority_);
    std::size_t total = load_->definition->steps.size();
    // With 10 steps and a budget of 4, progress reads 0.36, then 0.72; the third frame builds the
    // last 2 and activates the scene. A scene without steps activates at the first end of frame.
    for (int i = 0; i < budget && load_->nextStep < total; ++i) buildSceneStep();
    // Building is 0.9 of the way; activation is the rest.
    load_->async->progress_ = total == 0 ? 0.9f : 0.9f * static_cast<float>(load_->nextStep) / total;
    if (load_->nextStep >= total) activateLoadedScene();
}

void Engine::switchScene() {
    const SceneDefinition* def = load_->definition;
    load_->staging = std::make_unique<Scene>(*this, def->name, sceneRegistry_.buildIndexOf(def->name));
    ++load_->staging->buildDepth_;
    while (load_->nextStep < def->steps.size()) buildSceneStep();
    activateLoadedScene();
}

void Engine::activateLoadedScene() {
    // Taken out of load_ first, so a hook or callback below can request another load without
    // disturbing this one.
    std::unique_ptr<PendingLoad> load = std::move(load_);
    forEachSystem([&](EngineSystem& s) { s.sceneUnloading(*this); });
    prefs_->flush();
    // Everything of the old scene goes; kept objects live in their own scene.
    {
        DrainScope draining(*this);
        for (GameObject* o : active_->roots()) destroyNow(*o);
    }
    // Has to come before the assignment below, which frees the old scene and the components these
    // lists point to.
    purgeDestroyed();
    active_ = std::move(load->staging);
    // Closes the build opened when staging was made; the objects are born now that their scene is
    // the active one.
    if (--active_->buildDepth_ == 0) active_->birthPending();
    if (load->async) {
        load->async->progress_ = 1;
        load->async->done_ = true;
        // The list is emptied before the callbacks run, so each is called once. The new objects
        // already exist, but the systems have not heard sceneLoaded yet.
        for (auto& then : std::exchange(load->async->whenDone_, {})) then();
    }
    forEachSystem([&](EngineSystem& s) { s.sceneLoaded(*this); });
    std::string name = active_->name();
    int index = active_->buildIndex();
    {
        DrainScope draining(*this);
        for (auto* scene : {active_.get(), kept_.get()})
            for (GameObject* o : scene->objects()) {
                if (!o->activeInHierarchy()) continue;
                for (std::size_t i = 0; i < o->components().size(); ++i) {
                    auto c = o->components()[i];
                    // Kept objects are told as well as new ones.
                    if (c->awakened() && c->isActiveAndEnabled()) c->onSceneLoaded(name, index);
                }
            }
    }
    // Outside a frame nothing else would pick up destroys queued by the hooks above. Within one,
    // they wait for the end of the next frame.
    if (!inFrame_) processDestroyQueue();
}

}  // namespace st
