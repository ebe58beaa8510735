#pragma once
// An upright capsule moved by game code rather than by forces. move() slides
// along what it runs into, climbs steps up to stepOffset and slopes up to
// slopeLimit, and stands on the ground; a controller is grounded after a move
// that ended on walkable ground. It is a collider too: trigger volumes see
// it, sphere queries find it, and dynamic bodies are pushed off it.
//
// Contacts: every collider the controller runs into gives a collision-enter
// to both sides once per contact, at the next physics step. A contact lasts
// while the moves between two physics steps keep touching it. The ground
// under it counts only when `reportGroundContacts` is set (bodies it lands
// on always count).
#include <vector>

#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"

namespace st {

enum CollisionFlags : unsigned {
    CollidedNone = 0,
    CollidedSides = 1,
    CollidedAbove = 2,
    CollidedBelow = 4,
};

class CharacterController : public Collider {
public:
    struct Hit {
        Collider* collider = nullptr;
        Vec3 point;
        Vec3 normal;  // out of the surface that was hit
    };

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }  // overall, ends included
    void setHeight(float h);
    float skinWidth = 0.02f;   // gap kept to what it touches
    float stepOffset = 0.3f;   // tallest step it climbs
    float slopeLimit = 45;     // steepest ground it stands on, degrees
    bool reportGroundContacts = false;

    // Moves by `motion` (world units) at once, with collision and sliding.
    unsigned move(Vec3 motion);
    // Moves at `speed` units per second for this frame, ignoring speed.y,
    // with the world's gravity pulling while it is not grounded. Returns
    // whether it is grounded afterwards.
    bool simpleMove(Vec3 speed);

    bool isGrounded() const { return (flags_ & CollidedBelow) != 0; }
    unsigned collisionFlags() const { return flags_; }
    // Displacement of the last move over the frame time.
    Vec3 velocity() const { return velocity_; }
    // What the last move ran into.
    const std::vector<Hit>& lastHits() const { return hits_; }

    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forDynamicBody) const override;
    Quat shapeRotationFrom(Quat) const override { return Quat::identity(); }  // always upright
    bool standsAlone() const override { return true; }

    // --- used by the physics world ---
    struct Touch {
        ColliderSlot* slot;
        Vec3 point;
        Vec3 normal;
    };
    // Touches of the moves since the last physics step; the contacts that
    // last step's moves made.
    std::vector<Touch> touchesSinceStep;
    std::vector<Touch> touching;
    bool movedSinceStep = false;
    void forget(ColliderSlot* slot);

protected:
    Bounds shapeBounds(Vec3 pos, Quat rot, Vec3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    unsigned flags_ = CollidedNone;
    Vec3 velocity_;
    float fallSpeed_ = 0;
    std::vector<Hit> hits_;
};

}  // namespace st
