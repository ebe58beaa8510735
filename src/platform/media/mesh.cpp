/*
 * Generates boxes, planes and round shapes as vertices, normals and triangle indices. The round
 * shapes are profiles handed to lathe, which spins them about y. The generators do not care which
 * way their triangles face; fixWinding settles that from the normals afterwards, and the bounds
 * are computed last. Built-in shapes are made once and shared as const, while makeBox returns a
 * fresh mesh that the caller may edit.
 */
#include "platform/media/mesh.h"

#include <algorithm>
#include <cmath>

namespace st {
namespace {

constexpr float kPi = 3.14159265358979f;

// Returns the index of the new vertex. Pushing both together keeps vertices and normals the same
// length, which fixWinding relies on.
std::uint32_t addVertex(Mesh& m, Vec3 p, Vec3 n) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

// Keeps every triangle clockwise from outside: its face normal, by the usual
// cross product, must point the way its vertex normals do.
void fixWinding(Mesh& m) {
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        auto a = m.triangles[t], b = m.triangles[t + 1], c = m.triangles[t + 2];
        Vec3 face = cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        Vec3 n = m.normals[a] + m.normals[b] + m.normals[c];
        // Swapping two corners reverses the triangle. Zero-area triangles, as at a sphere's poles,
        // give 0 and stay as they are.
        if (dot(face, n) < 0) std::swap(m.triangles[t + 1], m.triangles[t + 2]);
    }
}

// Splits the quad along a-c, so the corners must be given in order around its edge.
void quad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
}

std::shared_ptr<Mesh> box(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vec3 h = size * 0.5f;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Each of the six faces gets its own four vertices, 24 in all, so normals are not shared
    // across edges and the box looks flat-sided.
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.f, -1.f}) {
            Vec3 n = axes[axis] * sign;
            Vec3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            auto corner = [&](float su, float sv) {
                Vec3 p = n + u * su + v * sv;
                // p has coordinates of -1 or 1, so multiplying by the half size puts it on the
                // box's surface.
                return addVertex(*m, scale(p, h), n);
            };
            // The four corner calls may run in any order; each returns its own index, so the quad
            // is right regardless.
            quad(*m, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1));
        }
    return m;
}

std::shared_ptr<Mesh> plane() {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    const int cells = 10;
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) addVertex(*m, {i - 5.f, 0, j - 5.f}, {0, 1, 0});
    // Rows hold 11 vertices, one more than the cells, so cell corner (2, 3) is vertex 35.
    auto idx = [&](int i, int j) { return static_cast<std::uint32_t>(j * (cells + 1) + i); };
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) quad(*m, idx(i, j), idx(i + 1, j), idx(i + 1, j + 1), idx(i, j + 1));
    return m;
}

// A surface of revolution about y: rings of (radius, y, normal) profiles.
struct ProfilePoint {
    // The normal is given per point, so two points at the same place with different normals make a
    // sharp edge.
    float radius, y;
    float nr, ny;  // normal in the (radial, up) plane
};

// Turns each profile point into a ring of vertices and joins neighbouring rings with quads.
// Profiles here run from bottom to top.
std::shared_ptr<Mesh> lathe(const std::string& name, const std::vector<ProfilePoint>& profile, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = name;
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float ca = std::cos(a), sa = std::sin(a);
            addVertex(*m, {p.radius * ca, p.y, p.radius * sa}, Vec3{p.nr * ca, p.ny, p.nr * sa}.normalized());
        }
    // Each ring repeats its first position at the end, so the last segment needs no wrap-around:
    // 24 segments make 25 vertices a ring.
    int row = segments + 1;
    for (std::size_t r = 0; r + 1 < profile.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            auto a = static_cast<std::uint32_t>(r * row + s);
            auto b = a + 1, c = a + 1 + row, d = a + row;
            Vec3 pa = m->vertices[a], pd = m->vertices[d];
            // Coincident rings exist to change the normal, as at the cylinder's rims, and have no
            // area to fill.
            if (pa == pd) continue;  // a seam of zero height (flat cap edge)
            quad(*m, a, b, c, d);
        }
    return m;
}

std::shared_ptr<Mesh> sphere() {
    std::vector<ProfilePoint> pr;
    const int rings = 16;
    for (int i = 0; i <= rings; ++i) {
        // The angle starts at the bottom pole: at 0 the normal points down with radius 0, and
        // halfway, at ring 8, it points outward at the full radius of 0.5.
        float t = kPi * i / rings;  // from the bottom pole to the top
        float ny = -std::cos(t), nr = std::sin(t);
        pr.push_back({0.5f * nr, 0.5f * ny, nr, ny});
    }
    return lathe("Sphere", pr, 24);
}

// Two half spheres of radius 0.5 centred at y = -0.5 and 0.5, so the total height is 2. The
// straight side needs no points of its own: lathe joins the last ring of the lower half to the
// first of the upper.
std::shared_ptr<Mesh> capsule() {
    std::vector<ProfilePoint> pr;
    const int half = 8;
    for (int i = 0; i <= half; ++i) {
        float t = 0.5f * kPi * i / half;
        float ny = -std::cos(t), nr = std::sin(t);
        pr.push_back({0.5f * nr, -0.5f + 0.5f * ny, nr, ny});
    }
    for (int i = 0; i <= half; ++i) {
        float t = 0.5f * kPi + 0.5f * kPi * i / half;
        float ny = -std::cos(t), nr = std::sin(t);
        pr.push_back({0.5f * nr, 0.5f + 0.5f * ny, nr, ny});
    }
    return lathe("Capsule", pr, 24);
}

std::shared_ptr<Mesh> cylinder() {
    // Side and caps get their own vertices so the edges stay sharp.
    std::vector<ProfilePoint> pr = {
        {0, -1, 0, -1}, {0.5f, -1, 0, -1}, {0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}, {0.5f, 1, 0, 1}, {0, 1, 0, 1},
    };
    return lathe("Cylinder", pr, 24);
}

}  // namespace

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    Vec3 lo = vertices.front(), hi = vertices.front();
    for (Vec3 v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds = Bounds::fromMinMax(lo, hi);
}

// Completes a generated mesh and returns it as const, since primitive hands the same object to
// several callers.
static std::shared_ptr<const Mesh> finish(std::shared_ptr<Mesh> m) {
    fixWinding(*m);
    m->recalculateBounds();
    return m;
}

std::shared_ptr<Mesh> Mesh::makeBox(Vec3 size) {
    auto m = box(size);
    fixWinding(*m);
    m->recalculateBounds();
    return m;
}

std::shared_ptr<const Mesh> Mesh::primitive(PrimitiveShape shape) {
    // Built on the first call and kept for the program's life. The shape's enum value is the
    // index, so this order must match the order of PrimitiveShape.
    static const std::shared_ptr<const Mesh> meshes[] = {
        finish(box({1, 1, 1})), finish(plane()), finish(sphere()), finish(capsule()), finish(cylinder()),
    };
    return meshes[static_cast<int>(shape)];
}

const char* toString(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box:
            return "Box";
        case PrimitiveShape::Plane:
            return "Plane";
        case PrimitiveShape::Sphere:
            return "Sphere";
        case PrimitiveShape::Capsule:
            return "Capsule";
        case PrimitiveShape::Cylinder:
            return "Cylinder";
    }
    // Reached for a value outside the enum, such as one cast from a bad integer.
    return "?";
}

}  // namespace st
