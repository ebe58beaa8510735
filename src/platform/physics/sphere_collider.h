#pragma once
// A ball of `radius` around center(); the object's largest scale applies.
#include "platform/physics/collider.h"

namespace st {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);

    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forDynamicBody) const override;

protected:
    Bounds shapeBounds(Vec3 pos, Quat rot, Vec3 scale) const override;

private:
    float scaledRadius(Vec3 scale) const;
    float radius_ = 0.5f;
};

}  // namespace st
