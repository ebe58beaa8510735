#pragma once
// What the physics world keeps for each collider and body. Only the physics
// layer's own sources include this; game code sees the components.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/bullet_math.h"

namespace st {

class Collider;
class Rigidbody;
class CharacterController;
struct BodySlot;

// How a collision object takes part in pair finding.
enum class Motion { Static, Kinematic, Dynamic };

// Tags in btCollisionObject::getUserIndex(): what the user pointer holds.
enum SlotKind : int { kColliderSlot = 1, kBodySlot = 2 };

struct ColliderSlot {
    Collider* collider = nullptr;
    std::uint32_t serial = 0;
    bool trigger = false;
    Motion motion = Motion::Static;
    std::unique_ptr<btCollisionShape> shape;
    // Own collision object: static scenery, triggers, character controllers.
    std::unique_ptr<btCollisionObject> object;
    // The body it moves with: as a part of its compound shape (solid), or
    // as its own object that follows the body (trigger).
    BodySlot* body = nullptr;
    int childIndex = -1;
    Vec3 builtScale = Vec3::one();
    bool shapeDirty = true;
    bt::Pose synced;
};

struct BodySlot {
    Rigidbody* rigidbody = nullptr;
    std::unique_ptr<btCompoundShape> compound;  // none when one shape sits on the origin
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderSlot*> parts;     // in compound child order
    std::vector<ColliderSlot*> triggers;  // trigger volumes that follow it
    bool dirty = true;                    // compound or mass needs rebuilding
    bool inWorld = false;
    // The pose last written to the transform (or read from it): a transform
    // that no longer matches was moved by game code.
    bt::Pose written;
    Vec3 velocityBeforeStep;  // what a contact of this step came in at
};

inline ColliderSlot* colliderSlotOf(const btCollisionObject* o) {
    return o && o->getUserIndex() == kColliderSlot ? static_cast<ColliderSlot*>(o->getUserPointer()) : nullptr;
}
inline BodySlot* bodySlotOf(const btCollisionObject* o) {
    return o && o->getUserIndex() == kBodySlot ? static_cast<BodySlot*>(o->getUserPointer()) : nullptr;
}

// The collider behind a contact with collision object `o` at compound child
// `child` (ignored for objects that are not bodies).
inline ColliderSlot* colliderAt(const btCollisionObject* o, int child) {
    if (ColliderSlot* c = colliderSlotOf(o)) return c;
    if (BodySlot* b = bodySlotOf(o)) {
        if (b->parts.empty()) return nullptr;
        if (child < 0 || child >= static_cast<int>(b->parts.size())) child = 0;
        return b->parts[child];
    }
    return nullptr;
}

}  // namespace st
