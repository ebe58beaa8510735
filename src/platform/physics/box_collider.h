#pragma once
// A box, `size` along the object's axes, centred on center().
#include "platform/physics/collider.h"

namespace st {

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);

    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forDynamicBody) const override;

protected:
    Bounds shapeBounds(Vec3 pos, Quat rot, Vec3 scale) const override;

private:
    Vec3 size_ = Vec3::one();
};

}  // namespace st
