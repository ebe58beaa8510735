#pragma once
// The inside of the physics world: Bullet's objects and the slots of the
// components taking part. Internal to the physics layer.
#include <memory>
#include <vector>

#include "platform/physics/contact_tracker.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/trigger_dispatcher.h"
#include "platform/physics/world_internals.h"

namespace st {

// Decides which collision objects Bullet pairs up at all.
class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct PhysicsWorld::Impl {
    Impl(Engine& engine, PhysicsSettings settings);
    ~Impl();

    Engine& engine;
    PhysicsSettings settings;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    TriggerDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<ColliderSlot>> colliders;  // in joining order
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<CharacterController*> controllers;
    ContactTracker contacts;
    std::uint32_t nextSerial = 1;
    long steps = 0;
    long syncedFrame = -1;

    // Where a collider goes: into its body's compound, or its own object.
    void place(ColliderSlot& s);
    void unplace(ColliderSlot& s);
    BodySlot* bodyFor(Collider& c) const;
    void addOwnObject(ColliderSlot& s);
    void removeOwnObject(ColliderSlot& s);
    void buildShape(ColliderSlot& s);
    void rebuildBody(BodySlot& b);
    void setBodyMode(BodySlot& b);
    void replaceColliders(Rigidbody& rb);

    // New shapes for changed colliders; with `transforms`, poses moved by
    // game code go to Bullet too.
    void sync(bool transforms);
    void writeBack();
    void controllerMoved(ColliderSlot& s, Vec3 shapePosition);
    // A collider leaves: its pairs end (exits are told later) and no
    // controller remembers touching it.
    void endContacts(ColliderSlot& s);
};

}  // namespace st
