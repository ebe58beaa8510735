#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/rigidbody.h"

namespace st {

namespace {

constexpr int kSlideIterations = 4;
constexpr float kTiny = 1e-6f;

GameObject* ownerOf(const btCollisionObject* o) {
    if (ColliderSlot* c = colliderSlotOf(o)) return &c->collider->gameObject();
    if (BodySlot* b = bodySlotOf(o)) return &b->rigidbody->gameObject();
    return nullptr;
}

// Solid colliders other than the controller's own object and its children.
bool isObstacle(const btCollisionObject* o, const btCollisionObject* self, const GameObject& selfObject) {
    if (o == self) return false;
    if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
    GameObject* owner = ownerOf(o);
    if (!owner) return false;
    return owner != &selfObject && !owner->transform().isChildOf(selfObject.transform());
}

struct SweepResult {
    bool hit = false;
    float distance = 0;  // along the sweep, to the contact
    Vec3 normal;         // of the contact, toward the controller
    Vec3 point;
    ColliderSlot* slot = nullptr;
    const btCollisionObject* object = nullptr;
};

// A ray that sees one collision object only.
class OneObjectRay : public btCollisionWorld::ClosestRayResultCallback {
public:
    OneObjectRay(const btVector3& from, const btVector3& to, const btCollisionObject* only)
        : ClosestRayResultCallback(from, to), only_(only) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject == only_; }

private:
    const btCollisionObject* only_;
};

class SweepCallback : public btCollisionWorld::ConvexResultCallback {
public:
    SweepCallback(const btCollisionObject* self, const GameObject& selfObject, btVector3 dir)
        : self_(self), selfObject_(selfObject), dir_(dir) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return isObstacle(static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, selfObject_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces we move away from or along do not stop us.
        if (n.dot(dir_) >= -1e-4f) return m_closestHitFraction;
        if (r.m_hitFraction < m_closestHitFraction) {
            m_closestHitFraction = r.m_hitFraction;
            object = r.m_hitCollisionObject;
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            normal = n.normalized();
            point = r.m_hitPointLocal;  // world space for sweeps
        }
        return m_closestHitFraction;
    }

    const btCollisionObject* object = nullptr;
    int child = -1;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};

private:
    const btCollisionObject* self_;
    const GameObject& selfObject_;
    btVector3 dir_;
};

class PenetrationCallback : public btCollisionWorld::ContactResultCallback {
public:
    PenetrationCallback(const btCollisionObject* self, const GameObject& selfObject)
        : self_(self), selfObject_(selfObject) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return isObstacle(static_cast<const btCollisionObject*>(proxy->m_clientObject), self_, selfObject_);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        float d = cp.getDistance();
        if (d >= -1e-4f || d >= deepest) return 0;
        // The normal points from the second object toward the first.
        btVector3 n = w0->getCollisionObject() == self_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        deepest = d;
        push = n * -d;
        return 0;
    }

    float deepest = 0;
    btVector3 push{0, 0, 0};

private:
    const btCollisionObject* self_;
    const GameObject& selfObject_;
};

// One move of one controller: the controller's capsule swept through the
// world, collide and slide, horizontal part first, then vertical.
class Mover {
public:
    Mover(CharacterController& cc, PhysicsWorld::Impl& w, ColliderSlot& slot)
        : cc_(cc), world_(w.world), slot_(slot), shape_(static_cast<btConvexShape*>(slot.shape.get())) {
        btVector3 lo, hi;
        shape_->getAabb(btTransform::getIdentity(), lo, hi);
        halfHeight_ = hi.y();
        walkable_ = std::cos(cc.slopeLimit * kDegToRad);
    }

    Vec3 run(Vec3 start, Vec3 motion) {
        Vec3 pos = depenetrate(start);
        Vec3 horizontal{motion.x, 0, motion.z};
        if (horizontal.lengthSquared() > kTiny * kTiny) pos = slide(pos, horizontal, false);
        if (std::fabs(motion.y) > kTiny) pos = slide(pos, {0, motion.y, 0}, true);
        if (motion.y <= 0 && !(flags & CollidedBelow)) probeGround(pos);
        return pos;
    }

    unsigned flags = CollidedNone;
    std::vector<CharacterController::Hit> hits;
    std::vector<CharacterController::Touch> touches;

private:
    SweepResult sweep(Vec3 from, Vec3 dir, float length) {
        SweepResult out;
        btVector3 d = bt::vec(dir);
        SweepCallback cb(slot_.object.get(), cc_.gameObject(), d);
        btTransform a(btQuaternion::getIdentity(), bt::vec(from));
        btTransform b(btQuaternion::getIdentity(), bt::vec(from + dir * length));
        world_.convexSweepTest(shape_, a, b, cb, 0);
        if (!cb.object) return out;
        out.hit = true;
        out.distance = cb.m_closestHitFraction * length;
        out.normal = bt::vec(cb.normal);
        out.point = bt::vec(cb.point);
        out.slot = colliderAt(cb.object, cb.child);
        out.object = cb.object;
        return out;
    }

    bool walkable(Vec3 n) const { return n.y >= walkable_ - 1e-4f; }

    // The round bottom touching an edge gets a slanted contact normal; what
    // it stands on is the face beyond the edge, found with a short ray down
    // just past the contact.
    Vec3 surfaceNormal(const SweepResult& h) const {
        if (h.normal.y < 0.05f) return h.normal;  // a wall face
        Vec3 inward{-h.normal.x, 0, -h.normal.z};
        inward = inward.lengthSquared() > 1e-8f ? inward.normalized() * 0.01f : Vec3{};
        Vec3 from = h.point + inward + Vec3{0, 0.05f, 0};
        Vec3 to = from - Vec3{0, 0.15f, 0};
        OneObjectRay ray(bt::vec(from), bt::vec(to), h.object);
        world_.rayTest(bt::vec(from), bt::vec(to), ray);
        if (!ray.hasHit()) return h.normal;
        Vec3 n = bt::vec(ray.m_hitNormalWorld);
        return n.y < 0 ? -n : n;
    }
    bool standsOn(const SweepResult& h) const { return walkable(h.normal) || walkable(surfaceNormal(h)); }
    float bottom(Vec3 pos) const { return pos.y - halfHeight_; }

    void record(const SweepResult& h, bool ground) {
        if (!h.slot) return;
        hits.push_back({h.slot->collider, h.point, h.normal});
        // The ground we stand on is not news, unless it is a body.
        if (ground && !cc_.reportGroundContacts && !h.slot->body) return;
        touches.push_back({h.slot, h.point, h.normal});
    }

    Vec3 slide(Vec3 pos, Vec3 motion, bool vertical) {
        const float skin = std::max(cc_.skinWidth, 0.001f);
        Vec3 remaining = motion;
        bool stepped = false;
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = remaining.length();
            if (len < kTiny) break;
            Vec3 dir = remaining / len;
            SweepResult h = sweep(pos, dir, len + 2 * skin);
            if (!h.hit || h.distance > len + 1.5f * skin) {
                pos += remaining;
                break;
            }
            float travel = clampf(h.distance - skin, 0, len);
            pos += dir * travel;
            remaining -= dir * travel;
            Vec3 n = h.normal;

            if (vertical) {
                if (dir.y < 0 && standsOn(h)) {
                    flags |= CollidedBelow;
                    record(h, true);
                    break;
                }
                if (dir.y > 0) {
                    flags |= CollidedAbove;
                    record(h, false);
                    break;
                }
                // Too steep to stand on: slide down along it.
                flags |= CollidedSides;
                record(h, false);
                remaining -= n * dot(remaining, n);
                continue;
            }

            bool low = h.point.y <= bottom(pos) + cc_.stepOffset;
            if (walkable(n) || (low && walkable(surfaceNormal(h)))) {
                // A slope we can walk, or the edge of a low step: go up along it.
                record(h, true);
                remaining -= n * dot(remaining, n);
                continue;
            }
            flags |= CollidedSides;
            record(h, false);
            if (!stepped && cc_.stepOffset > 0 && low) {
                stepped = true;
                if (stepUp(pos, remaining)) continue;
            }
            // A wall: slide along it, never up it.
            Vec3 flat{n.x, 0, n.z};
            if (flat.lengthSquared() < kTiny) break;
            flat = flat.normalized();
            remaining -= flat * dot(remaining, flat);
            remaining.y = 0;
            if (dot(remaining, motion) <= 0) break;  // pushed back into a corner
        }
        return pos;
    }

    // Lifts over a low obstacle: up, forward, then down onto walkable ground.
    bool stepUp(Vec3& pos, Vec3& remaining) {
        const float skin = std::max(cc_.skinWidth, 0.001f);
        float len = remaining.length();
        if (len < kTiny) return false;
        Vec3 dir = remaining / len;
        Vec3 upDir{0, 1, 0};
        SweepResult up = sweep(pos, upDir, cc_.stepOffset + skin);
        float lift = up.hit ? clampf(up.distance - skin, 0, cc_.stepOffset) : cc_.stepOffset;
        if (lift < skin) return false;
        Vec3 raised = pos + upDir * lift;
        SweepResult fwd = sweep(raised, dir, len + skin);
        float advance = fwd.hit ? clampf(fwd.distance - skin, 0, len) : len;
        if (advance < skin) return false;
        Vec3 over = raised + dir * advance;
        SweepResult down = sweep(over, Vec3{0, -1, 0}, lift + 2 * skin);
        if (down.hit && !standsOn(down)) return false;
        float drop = down.hit ? clampf(down.distance - skin, 0, lift) : lift;
        pos = over - upDir * drop;
        remaining -= dir * advance;
        return true;
    }

    void probeGround(Vec3 pos) {
        const float skin = std::max(cc_.skinWidth, 0.001f);
        SweepResult h = sweep(pos, Vec3{0, -1, 0}, 3 * skin);
        if (h.hit && standsOn(h)) {
            flags |= CollidedBelow;
            if (h.slot) hits.push_back({h.slot->collider, h.point, h.normal});
        }
    }

    Vec3 depenetrate(Vec3 pos) {
        btCollisionObject* self = slot_.object.get();
        for (int i = 0; i < 4; ++i) {
            self->setWorldTransform(btTransform(btQuaternion::getIdentity(), bt::vec(pos)));
            PenetrationCallback cb(self, cc_.gameObject());
            world_.contactTest(self, cb);
            if (cb.deepest >= 0) break;
            pos += bt::vec(cb.push) * 1.001f;
        }
        return pos;
    }

    CharacterController& cc_;
    btDiscreteDynamicsWorld& world_;
    ColliderSlot& slot_;
    btConvexShape* shape_;
    float halfHeight_ = 1;
    float walkable_ = 0.7f;
};

}  // namespace

void CharacterController::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CharacterController::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> CharacterController::buildShape(Vec3 scale, bool) const {
    return CapsuleCollider::makeShape(CapsuleCollider::scaledSize(radius_, height_, CapsuleAxis::Y, scale), CapsuleAxis::Y);
}

Bounds CharacterController::shapeBounds(Vec3 pos, Quat, Vec3 scale) const {
    auto size = CapsuleCollider::scaledSize(radius_, height_, CapsuleAxis::Y, scale);
    return CapsuleCollider::capsuleBounds(pos, Quat::identity(), size, CapsuleAxis::Y);
}

unsigned CharacterController::move(Vec3 motion) {
    hits_.clear();
    PhysicsWorld* world = physicsWorld();
    ColliderSlot* s = slot();
    if (!world || !s) return flags_ = CollidedNone;  // a switched-off controller does not move
    world->syncForQuery();
    if (!s->object) return flags_ = CollidedNone;

    Vec3 offset = shapePosition() - transform().position();
    Vec3 start = shapePosition();
    Mover mover(*this, world->impl(), *s);
    Vec3 end = mover.run(start, motion);

    transform().setPosition(end - offset);
    world->impl().controllerMoved(*s, end);

    float dt = engine().time().deltaTime;
    velocity_ = dt > 0 ? (end - start) / dt : Vec3{};
    flags_ = mover.flags;
    hits_ = std::move(mover.hits);
    movedSinceStep = true;
    for (const Touch& t : mover.touches) {
        auto same = [&](const Touch& o) { return o.slot == t.slot; };
        if (std::none_of(touchesSinceStep.begin(), touchesSinceStep.end(), same)) touchesSinceStep.push_back(t);
    }
    return flags_;
}

bool CharacterController::simpleMove(Vec3 speed) {
    float dt = engine().time().deltaTime;
    PhysicsWorld* world = physicsWorld();
    float g = world ? world->gravity().y : 0;
    if (isGrounded()) fallSpeed_ = 0;
    fallSpeed_ += g * dt;
    move({speed.x * dt, fallSpeed_ * dt, speed.z * dt});
    if (isGrounded()) fallSpeed_ = 0;
    return isGrounded();
}

void CharacterController::forget(ColliderSlot* slot) {
    auto gone = [slot](const Touch& t) { return t.slot == slot; };
    touchesSinceStep.erase(std::remove_if(touchesSinceStep.begin(), touchesSinceStep.end(), gone), touchesSinceStep.end());
    touching.erase(std::remove_if(touching.begin(), touching.end(), gone), touching.end());
}

}  // namespace st
