#pragma once
// Triangles for a mesh collider, in the object's own space.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math.h"

namespace st {

struct CollisionMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

using CollisionMeshPtr = std::shared_ptr<const CollisionMesh>;

}  // namespace st
