#pragma once
// A capsule: a cylinder with half-ball ends, `height` long overall (ends
// included) along one of the object's axes, `radius` thick.
#include "platform/physics/collider.h"

namespace st {

enum class CapsuleAxis { X, Y, Z };

class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    CapsuleAxis direction() const { return direction_; }
    void setDirection(CapsuleAxis a);

    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forDynamicBody) const override;

    // Radius and overall height after the object's scale.
    struct Size {
        float radius, height;
    };
    static Size scaledSize(float radius, float height, CapsuleAxis axis, Vec3 scale);
    static std::unique_ptr<btCollisionShape> makeShape(Size size, CapsuleAxis axis);
    static Bounds capsuleBounds(Vec3 pos, Quat rot, Size size, CapsuleAxis axis);

protected:
    Bounds shapeBounds(Vec3 pos, Quat rot, Vec3 scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleAxis direction_ = CapsuleAxis::Y;
};

}  // namespace st
