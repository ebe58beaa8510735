/*
 * Keeps a Bullet world and the game's transforms in step. A solid collider under a body becomes
 * part of that body's shape, while triggers, controllers and scenery get collision objects of
 * their own. A step runs in a fixed order: sync() pushes moved poses and rebuilds dirty shapes,
 * velocities are saved, Bullet steps, writeBack() copies poses to the transforms, and the contact
 * tracker collects and delivers its hooks. The poses last exchanged are kept in synced and
 * written, which is how sync() tells a move by game code from one that Bullet made.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace st {

namespace {

Vec3 absScale(Vec3 s) { return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}; }
Vec3 absScale(const Collider& c) { return absScale(c.transform().lossyScale()); }

// Where a collider's shape is and at what scale, reading the transform once.
struct Placement {
    bt::Pose pose;
    Vec3 scale;
};

Placement placementOf(const Collider& c) {
    const Transform& t = c.transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    Vec3 s = t.lossyScale();
    Vec3 centre = c.center();
    // The offset uses the signed scale while the shape gets the absolute one: with x scale -2 and
    // centre x 1, the shape sits at -2 on the object's x axis but is built at scale 2.
    if (centre != Vec3{}) pos += rot * scale(s, centre);
    return {{pos, c.shapeRotationFrom(rot)}, absScale(s)};
}

bt::Pose shapePose(const Collider& c) { return placementOf(c).pose; }

bt::Pose objectPose(const Component& c) { return {c.transform().position(), c.transform().rotation()}; }

struct Participant {
    Motion motion = Motion::Static;
    bool trigger = false;
    const GameObject* object = nullptr;
    const BodySlot* body = nullptr;  // the body it is or moves with
};

bool participantOf(const btBroadphaseProxy* proxy, Participant& out) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (ColliderSlot* c = colliderSlotOf(o)) {
        // A trigger that moves with a body names that body here, which lets the pair filter keep
        // it from meeting the body it rides on.
        out = {c->motion, c->trigger, &c->collider->gameObject(), c->body};
        return true;
    }
    if (BodySlot* b = bodySlotOf(o)) {
        out = {b->rigidbody->isKinematic() ? Motion::Kinematic : Motion::Dynamic, false, &b->rigidbody->gameObject(), b};
        return true;
    }
    return false;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    Participant a, b;
    if (!participantOf(p0, a) || !participantOf(p1, b)) return false;
    // A body's own colliders and an object's own colliders never meet.
    if (a.object == b.object) return false;
    // The null test matters: two pieces of scenery both have a null body and must not pass for
    // parts of the same one.
    if (a.body && a.body == b.body) return false;
    // This holds for triggers too: a static trigger ignores a static wall, but a kinematic door
    // does set it off.
    if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
    // Solid against solid needs something physics moves; triggers need one
    // side that moves at all.
    if (!a.trigger && !b.trigger) return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic;
    return true;
}

// ------------------------------------------------------------------ Impl

PhysicsWorld::Impl::Impl(Engine& e, PhysicsSettings s) : engine(e), settings(s) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(bt::vec(settings.gravity));
    world.getSolverInfo().m_numIterations = settings.solverIterations;
    // Static scenery's boxes are updated here when it moves, not every step.
    world.setForceUpdateAllAabbs(false);
}

// Bullet objects leave the world before the slots that own them are freed. The components' slot
// and world pointers are cleared because a component may outlive the world.
PhysicsWorld::Impl::~Impl() {
    for (auto& b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->rigidbody->slot_ = nullptr;
        b->rigidbody->world_ = nullptr;
    }
    for (auto& c : colliders) {
        if (c->object) world.removeCollisionObject(c->object.get());
        c->collider->slot_ = nullptr;
        c->collider->world_ = nullptr;
    }
    contacts.dropPending();
}

// Walks up from the collider's own object and takes the first Rigidbody that has a slot. One
// without a slot is passed over, so the search can go on to a body further up.
BodySlot* PhysicsWorld::Impl::bodyFor(Collider& c) const {
    for (Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->slot_) return rb->slot_;
    return nullptr;
}

void PhysicsWorld::Impl::buildShape(ColliderSlot& s) {
    // Only a solid part of a dynamic body asks for a shape fit for one; a mesh collider answers
    // with its hull. Triggers and kinematic parts may keep exact triangles.
    bool dynamicBody = s.body && !s.trigger && !s.body->rigidbody->isKinematic();
    // The scale is recorded because it is baked into the shape; sync() compares it with the
    // current one to see when a rebuild is due.
    s.builtScale = absScale(*s.collider);
    s.shape = s.collider->buildShape(s.builtScale, dynamicBody);
    s.shapeDirty = false;
}

void PhysicsWorld::Impl::addOwnObject(ColliderSlot& s) {
    buildShape(s);
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(s.shape.get());
    s.synced = shapePose(*s.collider);
    o->setWorldTransform(s.synced.transform());
    o->setInterpolationWorldTransform(s.synced.transform());
    int flags = 0;
    if (s.motion == Motion::Static) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setFriction(s.collider->friction());
    o->setRestitution(s.collider->bounciness());
    // Bullet's object leads back to its slot through this pointer. The slot is held by unique_ptr,
    // so its address stays the same when the list of colliders grows.
    o->setUserPointer(&s);
    o->setUserIndex(kColliderSlot);
    world.addCollisionObject(o.get(), 1, -1);
    // Static scenery sleeps: Bullet then skips it against sleeping bodies.
    o->forceActivationState(s.motion == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    s.object = std::move(o);
}

void PhysicsWorld::Impl::removeOwnObject(ColliderSlot& s) {
    if (!s.object) return;
    world.removeCollisionObject(s.object.get());
    s.object.reset();
}

// Decides how a collider is represented. The slot must not be placed already, or it would be
// listed twice on its body; callers that move a collider run unplace() first.
void PhysicsWorld::Impl::place(ColliderSlot& s) {
    Collider& c = *s.collider;
    s.trigger = c.isTrigger() && !c.standsAlone();
    s.body = c.standsAlone() ? nullptr : bodyFor(c);
    // A solid collider with a body gets no object of its own. It is only listed here, and the
    // dirty flag makes the next sync() build it into the body's shape.
    if (s.body && !s.trigger) {
        s.motion = s.body->rigidbody->isKinematic() ? Motion::Kinematic : Motion::Dynamic;
        s.body->parts.push_back(&s);
        s.body->dirty = true;
        s.shapeDirty = true;
        return;
    }
    if (s.body) s.body->triggers.push_back(&s);
    // A trigger on a body counts as kinematic because sync() carries it along with its transform;
    // without a body it is as static as scenery.
    s.motion = (c.standsAlone() || s.body) ? Motion::Kinematic : Motion::Static;
    addOwnObject(s);
}

// Contacts are not ended here. Callers do that first, since the exit events read the slot's body,
// which is cleared below.
void PhysicsWorld::Impl::unplace(ColliderSlot& s) {
    removeOwnObject(s);
    if (BodySlot* b = s.body) {
        auto drop = [&](std::vector<ColliderSlot*>& v) { v.erase(std::remove(v.begin(), v.end(), &s), v.end()); };
        std::size_t before = b->parts.size();
        drop(b->parts);
        drop(b->triggers);
        // Only losing a solid part changes the body's shape; a trigger that leaves needs no
        // rebuild.
        if (b->parts.size() != before) b->dirty = true;
    }
    s.body = nullptr;
    s.childIndex = -1;
}

// Builds the body's shape afresh from its parts and puts the body back at the transform's current
// pose. It also serves for the first build, when the slot has no Bullet body yet.
void PhysicsWorld::Impl::rebuildBody(BodySlot& b) {
    Rigidbody& rb = *b.rigidbody;
    // The body leaves the world first: the loop below replaces the part shapes, and the old
    // compound still refers to the former ones until it is replaced further down.
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    bt::Pose pose = objectPose(rb);
    btTransform bodyT = pose.transform();
    std::vector<btTransform> offsets;
    for (std::size_t i = 0; i < b.parts.size(); ++i) {
        ColliderSlot& part = *b.parts[i];
        part.motion = rb.isKinematic() ? Motion::Kinematic : Motion::Dynamic;
        buildShape(part);
        // The index in parts is also the child index in the compound, so parts and children must
        // be added in the same order.
        part.childIndex = static_cast<int>(i);
        part.synced = shapePose(*part.collider);
        // The part's pose seen from the body: a body at (5, 0, 0) without rotation and a part at
        // (5, 1, 0) give an offset of (0, 1, 0).
        offsets.push_back(bodyT.inverse() * part.synced.transform());
    }
    // One shape on the body's own origin needs no compound around it.
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr;
    // The offset is compared squared, so 1e-10 means a distance of 1e-5; the rotation may differ
    // by up to 1e-4 radians. A body without parts isn't bare and gets an empty compound.
    bool bare = b.parts.size() == 1 && offsets[0].getOrigin().length2() < 1e-10f &&
                offsets[0].getRotation().angleShortestPath(btQuaternion::getIdentity()) < 1e-4f;
    if (bare) {
        shape = b.parts[0]->shape.get();
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
        for (std::size_t i = 0; i < b.parts.size(); ++i) compound->addChildShape(offsets[i], b.parts[i]->shape.get());
        shape = compound.get();
    }
    // Bullet takes zero mass to mean immovable, which suits a kinematic body. A dynamic one is
    // raised to at least 1e-4, so that a mass of 0 doesn't freeze it.
    float mass = rb.isKinematic() ? 0.0f : std::max(rb.mass(), 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) {
        // With no colliders there is no shape to work from, so each axis gets 0.4 times the mass,
        // 4 for a mass of 10. Zero inertia would keep the body from turning.
        if (b.parts.empty())
            inertia = btVector3(1, 1, 1) * mass * 0.4f;
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    if (!b.body) {
        b.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        b.body->setUserPointer(&b);
        b.body->setUserIndex(kBodySlot);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    // The old compound is freed here, after the body has been pointed at the new shape, so the
    // body never holds a freed one.
    b.compound = std::move(compound);
    b.body->setWorldTransform(bodyT);
    b.body->setInterpolationWorldTransform(bodyT);
    b.written = pose;
    // The mode is set before the body is added, because Bullet reads the kinematic and gravity
    // flags while adding it.
    setBodyMode(b);
    world.addRigidBody(b.body.get(), 1, -1);
    if (rb.isKinematic())
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    else
        b.body->activate(true);
    b.inWorld = true;
    b.dirty = false;
}

void PhysicsWorld::Impl::setBodyMode(BodySlot& b) {
    Rigidbody& rb = *b.rigidbody;
    btRigidBody& body = *b.body;
    // Setting a mass of zero makes Bullet flag the body as static, so that flag is cleared along
    // with the old kinematic one before the mode is chosen.
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    int bodyFlags = body.getFlags();
    // The flag keeps Bullet from giving the body the world's gravity when it is added or when that
    // gravity changes; the body's own gravity is then set to match below.
    if (rb.useGravity())
        bodyFlags &= ~BT_DISABLE_WORLD_GRAVITY;
    else
        bodyFlags |= BT_DISABLE_WORLD_GRAVITY;
    body.setFlags(bodyFlags);
    body.setGravity(rb.useGravity() ? world.getGravity() : btVector3(0, 0, 0));
    // Bullet's damping runs from 0 to 1, so a drag of 5 acts like 1.
    body.setDamping(clampf(rb.drag(), 0, 1), clampf(rb.angularDrag(), 0, 1));
    body.setAngularFactor(rb.freezeRotation() ? 0.0f : 1.0f);
    // A Bullet body has one friction and one restitution, so with several colliders the first
    // part's values count for the whole body.
    if (!b.parts.empty()) {
        body.setFriction(b.parts[0]->collider->friction());
        body.setRestitution(b.parts[0]->collider->bounciness());
    }
}

void PhysicsWorld::Impl::replaceColliders(Rigidbody& rb) {
    // Colliders below this object that should (or should no longer) move with it.
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true)) {
        ColliderSlot* s = c->slot_;
        if (!s) continue;
        BodySlot* wanted = c->standsAlone() ? nullptr : bodyFor(*c);
        if (wanted == s->body) continue;
        // Contacts end while the slot still names its old body, which the exit events need to find
        // their receivers.
        contacts.colliderRemoved(*s);
        unplace(*s);
        place(*s);
    }
}

// With `transforms` false, only shapes and bodies marked dirty are rebuilt and moved transforms
// are left for later. With true, poses and scales are compared as well.
void PhysicsWorld::Impl::sync(bool transforms) {
    for (auto& s : colliders) {
        // Parts of a body have no object of their own; the loop over the bodies deals with them.
        if (!s->object || (!transforms && !s->shapeDirty)) continue;
        Placement p = placementOf(*s->collider);
        if (s->shapeDirty || p.scale != s->builtScale) {
            // A new shape needs a new broadphase entry.
            removeOwnObject(*s);
            addOwnObject(*s);
            continue;
        }
        if (!transforms || p.pose == s->synced) continue;
        s->synced = p.pose;
        btTransform t = p.pose.transform();
        s->object->setWorldTransform(t);
        if (s->motion == Motion::Static) s->object->setInterpolationWorldTransform(t);
        // With forced box updates off, Bullet refreshes only active objects, so sleeping scenery
        // would keep its old box and be missed where it now stands.
        world.updateSingleAabb(s->object.get());
    }
    for (auto& b : bodies) {
        if (transforms)
            for (ColliderSlot* part : b->parts)
                if (absScale(*part->collider) != part->builtScale) b->dirty = true;
        for (ColliderSlot* part : b->parts)
            if (part->shapeDirty) b->dirty = true;
        if (b->dirty) {
            rebuildBody(*b);
            continue;
        }
        if (!transforms || !b->inWorld) continue;
        bt::Pose p = objectPose(*b->rigidbody);
        // Equal to the last pose exchanged means that game code hasn't moved the body, so Bullet's
        // own state, velocity included, is left alone.
        if (p == b->written) continue;
        b->written = p;
        btTransform t = p.transform();
        // A kinematic body gets its velocity from the move; a dynamic one
        // moved by game code jumps there and keeps its velocity.
        b->body->setWorldTransform(t);
        // A kinematic body's interpolation transform stays behind on purpose: Bullet takes the
        // velocity from the gap, so a move of 0.1 in a step of 0.02 counts as 5 per second.
        if (!b->rigidbody->isKinematic()) {
            b->body->setInterpolationWorldTransform(t);
            b->body->activate(true);
        }
        world.updateSingleAabb(b->body.get());
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& b : bodies) {
        // Kinematic bodies are driven by their transforms, so nothing flows back from them, and a
        // sleeping body hasn't moved.
        if (!b->inWorld || b->rigidbody->isKinematic() || !b->body->isActive()) continue;
        bt::Pose p = bt::pose(b->body->getWorldTransform());
        if (p == b->written) continue;
        Transform& t = b->rigidbody->transform();
        t.setPosition(p.position);
        t.setRotation(p.rotation);
        // Read back what the transform holds, so that only game code's own
        // moves look like moves next step.
        b->written = objectPose(*b->rigidbody);
    }
}

// Controllers keep slot pointers in their touch lists, so they have to drop the slot along with
// the tracker before it is reused or freed.
void PhysicsWorld::Impl::endContacts(ColliderSlot& s) {
    contacts.colliderRemoved(s);
    for (CharacterController* cc : controllers) cc->forget(&s);
}

void PhysicsWorld::Impl::controllerMoved(ColliderSlot& s, Vec3 shapePosition) {
    // Recording the pose as synced keeps the next sync() from pushing the same move again.
    s.synced = {shapePosition, Quat::identity()};
    s.object->setWorldTransform(s.synced.transform());
    world.updateSingleAabb(s.object.get());
}

// ------------------------------------------------------------ the world

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : impl_(std::make_unique<Impl>(engine, settings)) {}

// Defined here, where Impl is a complete type, as the unique_ptr needs in order to delete it.
PhysicsWorld::~PhysicsWorld() = default;

Engine& PhysicsWorld::engine() const { return impl_->engine; }
Vec3 PhysicsWorld::gravity() const { return impl_->settings.gravity; }

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->settings.gravity = g;
    impl_->world.setGravity(bt::vec(g));
    for (auto& b : impl_->bodies)
        if (b->body && b->rigidbody->useGravity()) {
            // Each body holds its own copy of gravity. Sleeping bodies are updated and woken too,
            // so one at rest reacts to the new direction.
            b->body->setGravity(bt::vec(g));
            b->body->activate(true);
        }
}

long PhysicsWorld::stepCount() const { return impl_->steps; }
std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

void PhysicsWorld::syncForQuery(bool force) {
    Impl& w = *impl_;
    long frame = w.engine.time().frameCount;
    // Unless forced, transforms are compared once per frame: a second query in the same frame
    // rebuilds only dirty shapes. Queries that must see moves made within the frame pass true.
    bool transforms = force || w.syncedFrame != frame;
    w.syncedFrame = frame;
    w.sync(transforms);
}

void PhysicsWorld::physicsStep(Engine&, float dt) {
    Impl& w = *impl_;
    w.sync(true);
    w.syncedFrame = w.engine.time().frameCount;
    // Saved before the step because solving contacts changes the velocities; collision hooks
    // report the speed at which things met, not what was left afterwards.
    for (auto& b : w.bodies)
        if (b->inWorld) b->velocityBeforeStep = bt::vec(b->body->getLinearVelocity());
    // Zero substeps makes Bullet advance by exactly dt in one step, without storing leftover time
    // or interpolating poses.
    w.world.stepSimulation(dt, 0, dt);
    w.writeBack();
    ++w.steps;
    w.contacts.collect(w.dispatcher, w.controllers);
    // Hooks run last, so they see the transforms already written back and are free to add or
    // remove colliders and bodies.
    w.contacts.deliver();
}

void PhysicsWorld::sceneLoaded(Engine&) {
    // Exits of the old scene's colliders have nobody left to hear them.
    impl_->contacts.dropPending();
}

void PhysicsWorld::addCollider(Collider& c) {
    if (c.slot_) return;
    Impl& w = *impl_;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &c;
    // Each registration takes a new serial, so a collider that was switched off and on isn't
    // mistaken for its former self in queued events.
    slot->serial = w.nextSerial++;
    c.slot_ = slot.get();
    c.world_ = this;
    ColliderSlot& s = *slot;
    w.colliders.push_back(std::move(slot));
    w.place(s);
    if (auto* cc = dynamic_cast<CharacterController*>(&c)) w.controllers.push_back(cc);
}

void PhysicsWorld::removeCollider(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    Impl& w = *impl_;
    // Has to come before unplace(), and the slot is freed only at the very end: the steps between
    // still read it or look it up.
    w.endContacts(*s);
    if (auto* cc = dynamic_cast<CharacterController*>(&c)) {
        cc->touching.clear();
        cc->touchesSinceStep.clear();
        w.controllers.erase(std::remove(w.controllers.begin(), w.controllers.end(), cc), w.controllers.end());
    }
    w.unplace(*s);
    c.slot_ = nullptr;
    c.world_ = nullptr;
    auto it = std::find_if(w.colliders.begin(), w.colliders.end(), [&](auto& p) { return p.get() == s; });
    if (it != w.colliders.end()) w.colliders.erase(it);
}

void PhysicsWorld::colliderShapeChanged(Collider& c) {
    if (!c.slot_) return;
    c.slot_->shapeDirty = true;
    // A solid part has no object of its own to rebuild, so its body must be rebuilt instead.
    if (c.slot_->body && !c.slot_->trigger) c.slot_->body->dirty = true;
}

void PhysicsWorld::colliderPlacementChanged(Collider& c) {
    ColliderSlot* s = c.slot_;
    if (!s) return;
    // Solid and trigger pairs are different contacts: the old ones end.
    impl_->endContacts(*s);
    impl_->unplace(*s);
    impl_->place(*s);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.slot_) return;
    Impl& w = *impl_;
    auto slot = std::make_unique<BodySlot>();
    slot->rigidbody = &rb;
    rb.slot_ = slot.get();
    rb.world_ = this;
    BodySlot& b = *slot;
    w.bodies.push_back(std::move(slot));
    // The first build has no parts, but it creates the Bullet body at once, so later calls for
    // settings can rely on it.
    w.rebuildBody(b);
    // Colliders enabled earlier may stand as scenery or belong to a body higher up; those that
    // should follow this body now move over to it.
    w.replaceColliders(rb);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
    if (!b) return;
    Impl& w = *impl_;
    if (b->inWorld) w.world.removeRigidBody(b->body.get());
    b->inWorld = false;
    // Cleared before the colliders are placed again, since bodyFor() passes over a body without a
    // slot; otherwise they would rejoin this one.
    rb.slot_ = nullptr;
    rb.world_ = nullptr;
    // What moved with it stays behind as static scenery (or joins a parent's body).
    std::vector<ColliderSlot*> moving = b->parts;
    // Works on a copy, because unplace() takes slots out of parts and triggers while the loop
    // runs.
    moving.insert(moving.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderSlot* s : moving) {
        w.endContacts(*s);
        w.unplace(*s);
        w.place(*s);
    }
    auto it = std::find_if(w.bodies.begin(), w.bodies.end(), [&](auto& p) { return p.get() == b; });
    if (it != w.bodies.end()) w.bodies.erase(it);
}

void PhysicsWorld::bodySettingsChanged(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
    if (!b) return;
    Impl& w = *impl_;
    // The same floor as in rebuildBody(). For a kinematic body the mass is 0 and the block below
    // is skipped; its real mass is applied when the change of mode rebuilds it.
    float mass = rb.isKinematic() ? 0.0f : std::max(rb.mass(), 1e-4f);
    if (mass > 0) {
        btVector3 inertia(1, 1, 1);
        inertia *= mass * 0.4f;
        if (!b->parts.empty()) b->body->getCollisionShape()->calculateLocalInertia(mass, inertia);
        b->body->setMassProps(mass, inertia);
        // Refreshes the inertia in world axes, which setMassProps() doesn't do; without it, the
        // body would go on turning by the old values for a while.
        b->body->updateInertiaTensor();
    }
    w.setBodyMode(*b);
    // A sleeping body wouldn't react to new settings, such as gravity being switched on, until
    // something touched it.
    b->body->activate(true);
}

void PhysicsWorld::bodyModeChanged(Rigidbody& rb) {
    BodySlot* b = rb.slot_;
    if (!b) return;
    Impl& w = *impl_;
    // The pose it has now is where it goes on from, at rest.
    for (ColliderSlot* part : b->parts) part->shapeDirty = true;
    // The mode affects the part shapes, the mass and the flags, so the body is rebuilt whole and
    // at once instead of waiting for the next sync().
    w.rebuildBody(*b);
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->clearForces();
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, bool includeTriggers) {
    syncForQuery(true);
    // A radius of zero or less becomes 1e-4, so the query then acts almost like a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::vec(centre)));

    struct Found : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        bool triggers = true;
        std::vector<ColliderSlot*> slots;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return colliderSlotOf(o) || bodySlotOf(o);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet also reports points of shapes that are merely near; those more than 1e-4
            // apart don't count as overlap.
            if (cp.getDistance() > 1e-4f) return 0;
            // Bullet may pass the probe as either object, so the other side and its child index
            // are picked to match.
            bool firstIsProbe = w0->getCollisionObject() == probe;
            const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
            ColliderSlot* s = colliderAt(other, firstIsProbe ? index1 : index0);
            if (!s || (!triggers && s->trigger)) return 0;
            // One collider can report several contact points but must be listed once.
            if (std::find(slots.begin(), slots.end(), s) == slots.end()) slots.push_back(s);
            return 0;
        }
    } found;
    found.probe = &probe;
    found.triggers = includeTriggers;
    impl_->world.contactTest(&probe, found);

    // Serial order is the order of registration, which makes the result independent of how Bullet
    // walks its pairs.
    std::sort(found.slots.begin(), found.slots.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
    std::vector<Collider*> out;
    out.reserve(found.slots.size());
    for (ColliderSlot* s : found.slots) out.push_back(s->collider);
    return out;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastFilter filter) {
    Vec3 dir = direction.normalized();
    // A zero direction has no length even after normalizing, so it is turned away here together
    // with a range of zero or less.
    if (dir.lengthSquared() == 0 || maxDistance <= 0) return std::nullopt;
    syncForQuery(true);
    const btVector3 from = bt::vec(origin), to = bt::vec(origin + dir * maxDistance);

    struct Closest : btCollisionWorld::RayResultCallback {
        RaycastFilter filter;
        ColliderSlot* slot = nullptr;
        btVector3 normal;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (bodySlotOf(o)) return filter.movingBodies;
            ColliderSlot* c = colliderSlotOf(o);
            return c && (filter.triggers || !c->trigger);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : 0;
            ColliderSlot* c = colliderAt(r.m_collisionObject, child);
            if (!c || (!filter.triggers && c->trigger) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            if (filter.ignore) {
                const Transform& t = c->collider->transform();
                const Transform& root = filter.ignore->transform();
                // Returning the current closest fraction rejects the hit without shortening the
                // ray: with an ignored collider at 0.1, a wall at 0.6 is still found.
                if (&t == &root || t.isChildOf(root)) return m_closestHitFraction;
            }
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            slot = c;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } closest;
    closest.filter = filter;
    impl_->world.rayTest(from, to, closest);
    if (!closest.slot) return std::nullopt;
    RaycastHit hit;
    hit.collider = closest.slot->collider;
    // The direction has unit length, so the fraction scales straight to distance: 0.25 of a
    // 40-unit ray is 10.
    hit.distance = closest.m_closestHitFraction * maxDistance;
    hit.point = origin + dir * hit.distance;
    hit.normal = Vec3{closest.normal.x(), closest.normal.y(), closest.normal.z()}.normalized();
    return hit;
}

// The world is made on first use and then owned by the engine, so later calls find the same one.
PhysicsWorld& physicsOf(Engine& engine) {
    if (PhysicsWorld* w = engine.findSystem<PhysicsWorld>()) return *w;
    return engine.addSystem(std::make_unique<PhysicsWorld>(engine));
}

}  // namespace st
