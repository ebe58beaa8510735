/*
 * Computes a mesh's box in world space and attaches primitive shapes to objects.
 */
#include "platform/media/mesh_renderer.h"

#include <algorithm>

#include "platform/engine/game_object.h"

namespace st {

// Transforms all eight corners, since under rotation any of them may become an extreme. Without a
// mesh the result is a box at the object's position.
Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {transform().position(), {}};
    const Bounds& b = mesh->bounds;
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sides: i = 5 takes max x, min y and max z.
        Vec3 corner{i & 1 ? b.max().x : b.min().x, i & 2 ? b.max().y : b.min().y,
                    i & 4 ? b.max().z : b.min().z};
        Vec3 w = transform().transformPoint(corner);
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
    }
    return Bounds::fromMinMax(lo, hi);
}

MeshRenderer& addPrimitive(GameObject& obj, PrimitiveShape shape, Color colour) {
    Material m;
    m.color = colour;
    return obj.addComponent<MeshRenderer>(Mesh::primitive(shape), m);
}

}  // namespace st
