#pragma once
// Builds a mesh out of simple solids (boxes, prisms, cylinders, cones,
// spheres, limbs) and loose faces, each painted with the current colour and
// surface, placed through a stack of frames (position, rotation, scale).
// Faces are flat-shaded: every face has its own vertices and normal, which
// gives the clean facets of a cartoon look; spheres may be smooth. The
// result is wound clockwise from outside and carries its bounds.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/color.h"
#include "platform/media/mat4.h"
#include "platform/media/mesh.h"

namespace st {

class MeshBuilder {
public:
    MeshBuilder();

    // What follows is placed in this frame, inside the current one.
    void push(Vec3 position, Quat rotation = Quat::identity(), Vec3 scale = Vec3::one());
    void pop();

    // The colour and surface of what follows.
    void paint(Color colour, std::uint8_t surface = 0);
    Color colour() const { return colour_; }
    std::uint8_t surface() const { return surface_; }

    // A flat face; `outward` is any direction on its outer side.
    void triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward);
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward);
    // A box centred on `center`.
    void box(Vec3 center, Vec3 size);
    // A box without its bottom face (it stands on something).
    void boxOnGround(Vec3 center, Vec3 size);
    // A gable: a triangular prism whose ridge runs along z, `size` its
    // bounding box, standing on its base (y from center.y to center.y + size.y).
    void gable(Vec3 baseCenter, Vec3 size);
    // A hipped roof: a pyramid with a ridge of `ridge` along x (0: a point).
    void hip(Vec3 baseCenter, Vec3 size, float ridge);
    // Upright cylinder or truncated cone from `base` up by `height`.
    void cylinder(Vec3 base, float radius, float height, int sides, bool caps = true);
    void frustum(Vec3 base, float bottomRadius, float topRadius, float height, int sides, bool caps = true);
    void cone(Vec3 base, float radius, float height, int sides);
    // An ellipsoid; smooth normals unless `faceted`.
    void sphere(Vec3 center, Vec3 radii, int rings, int sides, bool faceted = false);
    // A round rod from one point to another (legs, arms, poles).
    void rod(Vec3 from, Vec3 to, float radius, int sides);

    bool empty() const { return mesh_.vertices.empty(); }
    // The mesh so far; the builder is left empty.
    std::shared_ptr<Mesh> build(const std::string& name);

private:
    struct Frame {
        Mat4 matrix;
        Quat rotation;
        Vec3 scale{1, 1, 1};
    };
    Vec3 place(Vec3 p) const { return frames_.back().matrix.transformPoint(p); }
    Vec3 placeNormal(Vec3 n) const;
    std::uint32_t vertex(Vec3 worldPos, Vec3 normal);
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 normal);

    Mesh mesh_;
    std::vector<Frame> frames_;
    Color colour_ = Color::white();
    std::uint8_t surface_ = 0;
};

}  // namespace st
