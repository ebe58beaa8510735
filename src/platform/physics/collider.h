#pragma once
// The base of every collider: a shape on an object, solid or a trigger
// volume. A collider takes part in the physics world while its object is
// active and the component is enabled. It moves with the rigid body on its
// object or nearest parent, and is static scenery when there is none.
#include <cstdint>
#include <memory>

#include "platform/engine/component.h"
#include "platform/physics/bounds.h"

class btCollisionShape;

namespace st {

class PhysicsWorld;
class Rigidbody;
struct ColliderSlot;

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool on);
    // Offset of the shape from the object's origin, in the object's space.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    float friction() const { return friction_; }
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The body this collider moves with, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape at the object's current pose.
    Bounds bounds() const;
    // The point of bounds() nearest to p (p itself when inside).
    Vec3 closestPointOnBounds(Vec3 p) const { return bounds().closestPoint(p); }
    // Whether it takes part in the world right now.
    bool inWorld() const { return slot_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

    // --- used by the physics world ---
    // A Bullet shape for the object's current scale (absolute values).
    virtual std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forDynamicBody) const = 0;
    // World position and rotation of the shape (the object's pose moved by center).
    Vec3 shapePosition() const;
    Quat shapeRotation() const;
    // The shape's rotation for an object turned by `objectRotation`.
    virtual Quat shapeRotationFrom(Quat objectRotation) const { return objectRotation; }
    // Controllers stand alone; other colliders join their body.
    virtual bool standsAlone() const { return false; }
    ColliderSlot* slot() const { return slot_; }
    PhysicsWorld* physicsWorld() const { return world_; }

protected:
    // World-space bounds for a shape at `pos`/`rot` with `scale`.
    virtual Bounds shapeBounds(Vec3 pos, Quat rot, Vec3 scale) const = 0;
    // Called by setters whose change needs a new Bullet shape.
    void shapeChanged();
    // Box of local half extents turned by `rot`, as world bounds.
    static Bounds rotatedBox(Vec3 pos, Quat rot, Vec3 halfExtents);

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    ColliderSlot* slot_ = nullptr;
    bool trigger_ = false;
    Vec3 center_;
    float friction_ = 0.5f;
    float bounciness_ = 0;
};

}  // namespace st
