#pragma once
// A collider made from a mesh: a convex hull of its vertices (bodies and
// trigger volumes), or its exact triangles (static scenery). A non-convex
// mesh on a moving body is treated as its convex hull.
#include "platform/physics/collider.h"
#include "platform/physics/collision_mesh.h"

namespace st {

class MeshCollider : public Collider {
public:
    const CollisionMeshPtr& mesh() const { return mesh_; }
    void setMesh(CollisionMeshPtr mesh);
    bool convex() const { return convex_; }
    void setConvex(bool on);

    std::unique_ptr<btCollisionShape> buildShape(Vec3 scale, bool forDynamicBody) const override;

protected:
    Bounds shapeBounds(Vec3 pos, Quat rot, Vec3 scale) const override;

private:
    CollisionMeshPtr mesh_;
    bool convex_ = false;
};

}  // namespace st
