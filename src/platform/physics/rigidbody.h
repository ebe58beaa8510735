#pragma once
// A body moved by the physics world: the colliders on its object and on
// children without a body of their own make up its shape. A kinematic body
// follows its transform (game code moves it) and pushes dynamic bodies; a
// dynamic one falls, collides and writes its pose back to the transform.
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace st {

class PhysicsWorld;
struct BodySlot;

enum class ForceMode {
    Force,          // mass × distance / s², spread over the next step
    Acceleration,   // distance / s², whatever the mass
    Impulse,        // mass × distance / s, at once
    VelocityChange  // distance / s, at once, whatever the mass
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float m);
    bool isKinematic() const { return kinematic_; }
    // May be switched at any time; a body that becomes dynamic starts at rest.
    void setKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // Keeps the body upright (townspeople, characters).
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezeRotation(bool on);
    // Share of speed lost per second, 0..1.
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second
    void setAngularVelocity(Vec3 w);
    bool isSleeping() const;
    void wakeUp();

    // Forces do nothing to a kinematic body or one outside the world.
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // A push away from `centre`: full at the centre, falling off linearly to
    // none at `radius` (radius 0: full everywhere). The push comes from a
    // point `upwardsModifier` below the centre, which lifts what it throws.
    void addExplosionForce(float power, Vec3 centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);
    // The force addExplosionForce would apply to a body at `bodyPosition`.
    static Vec3 explosionForce(float power, Vec3 centre, float radius, float upwardsModifier, Vec3 bodyPosition);

    bool inWorld() const { return slot_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    void changed();

    PhysicsWorld* world_ = nullptr;
    BodySlot* slot_ = nullptr;
    float mass_ = 1;
    bool kinematic_ = false;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
};

}  // namespace st
