#pragma once
// One physics world per engine, backed by Bullet. It steps at the engine's
// fixed physics step (after the components' fixedUpdate): transforms moved by
// game code go to the bodies, the world simulates, dynamic bodies write their
// poses back, then trigger and collision hooks are delivered one after
// another to every awakened component of the objects involved.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/math.h"

namespace st {

class Engine;
class Collider;
class GameObject;
class Rigidbody;
class CharacterController;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

struct RaycastFilter {
    bool triggers = false;       // trigger volumes stop the ray too
    bool movingBodies = true;    // colliders of rigid bodies stop it too (else only scenery)
    const GameObject* ignore = nullptr;  // this object and everything under it let the ray through
};

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    int solverIterations = 10;
};

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine, PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& engine() const;
    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // Every collider overlapping the sphere, in the order they joined the
    // world. Trigger volumes count unless told otherwise.
    std::vector<Collider*> overlapSphere(Vec3 centre, float radius, bool includeTriggers = true);
    // The first collider a ray from `origin` along `direction` meets within
    // `maxDistance`, if any.
    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastFilter filter = {});

    long stepCount() const;
    std::size_t colliderCount() const;
    std::size_t bodyCount() const;

    // --- the engine's hooks ---
    // Meant to run inside the engine's frame, where destroys wait for the
    // frame's end: a hook may then switch colliders off but never frees one
    // under the hooks still to come.
    void physicsStep(Engine& engine, float dt) override;
    void sceneLoaded(Engine& engine) override;

    // --- called by the physics components ---
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void colliderShapeChanged(Collider& c);
    void colliderPlacementChanged(Collider& c);
    void addBody(Rigidbody& b);
    void removeBody(Rigidbody& b);
    void bodySettingsChanged(Rigidbody& b);
    void bodyModeChanged(Rigidbody& b);
    void addController(CharacterController& c);
    void removeController(CharacterController& c);

    // Brings Bullet up to date with the transforms before a query. Cheap
    // when called again in the same frame unless `force`.
    void syncForQuery(bool force = false);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// The engine's physics world, made on first use.
PhysicsWorld& physicsOf(Engine& engine);

}  // namespace st
