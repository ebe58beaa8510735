/*
 * Turns a mesh into a Bullet shape, a convex hull or exact triangles, with the object's scale
 * baked into the points, so that a new mesh, mode or scale needs a new shape.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/physics/bullet_math.h"

namespace st {

namespace {
// A triangle-mesh shape that owns its triangles.
class OwnedTriangleMeshShape : public btBvhTriangleMeshShape {
public:
    // The base is initialised before mesh_, so mesh.get() is read while the parameter still owns
    // the triangles.
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), mesh_(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh_;
};
}  // namespace

void MeshCollider::setMesh(CollisionMeshPtr mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

void MeshCollider::setConvex(bool on) {
    convex_ = on;
    shapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(Vec3 s, bool forDynamicBody) const {
    if (!mesh_ || mesh_->vertices.empty()) return std::make_unique<btEmptyShape>();
    const auto& v = mesh_->vertices;
    const auto& idx = mesh_->indices;
    if (convex_ || forDynamicBody || idx.size() < 3) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the box update, which recalcLocalAabb() then does once for all
        // points.
        for (const Vec3& p : v) hull->addPoint(bt::vec(scale(p, s)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        return hull;
    }
    auto tris = std::make_unique<btTriangleMesh>();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        // A bad index drops only its own triangle; leftover indices, such as the seventh of seven,
        // are ignored.
        if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) continue;
        tris->addTriangle(bt::vec(scale(v[idx[i]], s)), bt::vec(scale(v[idx[i + 1]], s)), bt::vec(scale(v[idx[i + 2]], s)));
    }
    if (tris->getNumTriangles() == 0) return std::make_unique<btEmptyShape>();
    return std::make_unique<OwnedTriangleMeshShape>(std::move(tris));
}

Bounds MeshCollider::shapeBounds(Vec3 pos, Quat rot, Vec3 s) const {
    if (!mesh_ || mesh_->vertices.empty()) return {pos, {}};
    // Starts at a vertex, not at pos, so the box doesn't stretch to the object's origin.
    Bounds b{pos + rot * scale(mesh_->vertices[0], s), {}};
    for (const Vec3& p : mesh_->vertices) b.encapsulate(pos + rot * scale(p, s));
    return b;
}

}  // namespace st
