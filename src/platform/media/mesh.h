#pragma once
// Triangle meshes with a local bounding box. Triangles wind clockwise when
// seen from outside, so in the engine's left-handed space the front faces
// are the clockwise ones on screen (OpenGL: glFrontFace(GL_CW)). A vertex
// may carry a colour, which multiplies its material's colour, and a surface:
// a layer of the engine's surface textures (SurfaceLibrary), painted on by
// projecting the object's own space onto the face; 0 leaves it to the
// material's texture.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/bounds.h"
#include "platform/engine/math.h"
#include "platform/media/color.h"

namespace st {

enum class PrimitiveShape { Box, Plane, Sphere, Capsule, Cylinder };

struct Mesh {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;             // one per vertex
    std::vector<std::uint32_t> triangles;  // three indices per triangle
    std::vector<Color> colors;             // none, or one per vertex
    std::vector<std::uint8_t> surfaces;    // none, or one per vertex
    Bounds bounds;

    void recalculateBounds();
    int vertexCount() const { return static_cast<int>(vertices.size()); }

    // Shared, never-changing primitives with the usual unit sizes: a 1-unit
    // box, a 10 x 10 plane facing up (11 x 11 vertices), a sphere of diameter
    // 1, a capsule and a cylinder 2 units high and 1 wide, all centred on the
    // origin along y.
    static std::shared_ptr<const Mesh> primitive(PrimitiveShape shape);
    // A box of any size, centred on the origin.
    static std::shared_ptr<Mesh> makeBox(Vec3 size);
};

using MeshPtr = std::shared_ptr<const Mesh>;

const char* toString(PrimitiveShape shape);

}  // namespace st
