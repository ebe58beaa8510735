/*
 * Turns solids and loose faces into triangles, normals, colours and surfaces in one growing mesh.
 * The solids break down into triangle and quad, which place their corners through the top frame
 * and work out a flat normal there; smooth spheres store their vertices directly. Both ways end in
 * vertex, which stamps the current paint, and addTriangle, which settles the winding. Frames and
 * paint therefore have to be set before the shapes they apply to, and build hands over whatever
 * has gathered.
 */
#include "platform/media/mesh_builder.h"

#include <cmath>

namespace st {

namespace {
constexpr float kTau = 6.28318530718f;
}

// The bottom frame stays for the builder's whole life, because place and placeNormal read
// frames_.back() without checking.
MeshBuilder::MeshBuilder() { frames_.push_back({}); }

// The new frame's matrix goes on the right, so a point passes through the inner frame first and
// then the outer ones. Rotation and scale are also kept apart from the matrix because placeNormal
// needs them separately.
void MeshBuilder::push(Vec3 position, Quat rotation, Vec3 scale) {
    const Frame& outer = frames_.back();
    Frame f;
    f.matrix = outer.matrix * Mat4::trs(position, rotation, scale);
    f.rotation = outer.rotation * rotation;
    f.scale = st::scale(outer.scale, scale);
    // outer refers into frames_, and this push_back may move the storage, so it must not be read
    // after this line.
    frames_.push_back(f);
}

void MeshBuilder::pop() {
    // A pop without a matching push does nothing, which keeps the bottom frame in place.
    if (frames_.size() > 1) frames_.pop_back();
}

// Affects only vertices added from now on, and holds until the next paint, across push, pop and
// build.
void MeshBuilder::paint(Color colour, std::uint8_t surface) {
    colour_ = colour;
    surface_ = surface;
}

Vec3 MeshBuilder::placeNormal(Vec3 n) const {
    const Frame& f = frames_.back();
    // Through the inverse of the scale, then the rotation.
    Vec3 s = f.scale;
    // Dividing keeps a normal upright on a stretched face: with scale (2, 1, 1), (1, 1, 0) becomes
    // (0.5, 1, 0) before normalizing. An axis scaled to 0 gives 0 instead of a division by zero.
    Vec3 k{s.x != 0 ? n.x / s.x : 0, s.y != 0 ? n.y / s.y : 0, s.z != 0 ? n.z / s.z : 0};
    return (f.rotation * k).normalized();
}

// Takes a position that is already placed. The four arrays grow together, so an index is good for
// all of them.
std::uint32_t MeshBuilder::vertex(Vec3 worldPos, Vec3 normal) {
    mesh_.vertices.push_back(worldPos);
    mesh_.normals.push_back(normal);
    mesh_.colors.push_back(colour_);
    mesh_.surfaces.push_back(surface_);
    return static_cast<std::uint32_t>(mesh_.vertices.size() - 1);
}

// Callers may pass corners in either order. For a (0,0,0), b (1,0,0), c (0,0,1) and an upward
// normal the cross product is (0,-1,0), so b and c are swapped.
void MeshBuilder::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 normal) {
    const auto& v = mesh_.vertices;
    // Front faces have cross(b - a, c - a) along their normal.
    if (dot(cross(v[b] - v[a], v[c] - v[a]), normal) < 0) std::swap(b, c);
    mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c});
}

void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    Vec3 pa = place(a), pb = place(b), pc = place(c);
    // Taken from the placed corners, so the normal is right under any frame; outward only picks
    // which of the two sides it points to.
    Vec3 n = cross(pb - pa, pc - pa).normalized();
    if (n.lengthSquared() == 0) return;  // no area
    Vec3 out = placeNormal(outward);
    if (dot(n, out) < 0) n = -n;
    addTriangle(vertex(pa, n), vertex(pb, n), vertex(pc, n), n);
}

void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward) {
    Vec3 pa = place(a), pb = place(b), pc = place(c), pd = place(d);
    Vec3 n = cross(pb - pa, pc - pa);
    // If a, b and c coincide or lie on a line, the other half of the quad supplies the normal. The
    // limit applies to the squared length.
    if (n.lengthSquared() < 1e-12f) n = cross(pc - pa, pd - pa);
    n = n.normalized();
    if (n.lengthSquared() == 0) return;
    if (dot(n, placeNormal(outward)) < 0) n = -n;
    // Both triangles share these four vertices and one normal, so the corners should lie in one
    // plane and go round the edge in order.
    std::uint32_t ia = vertex(pa, n), ib = vertex(pb, n), ic = vertex(pc, n), id = vertex(pd, n);
    addTriangle(ia, ib, ic, n);
    addTriangle(ia, ic, id, n);
}

void MeshBuilder::box(Vec3 c, Vec3 size) {
    boxOnGround(c, size);
    Vec3 h = size * 0.5f;
    quad(c + Vec3{-h.x, -h.y, -h.z}, c + Vec3{h.x, -h.y, -h.z}, c + Vec3{h.x, -h.y, h.z}, c + Vec3{-h.x, -h.y, h.z},
         {0, -1, 0});
}

// c is the middle of the box, not its foot: with c.y 1 and size.y 2 the walls run from y 0 to y 2.
void MeshBuilder::boxOnGround(Vec3 c, Vec3 size) {
    Vec3 h = size * 0.5f;
    // Turns signs into corners: -1 is the low side of an axis and 1 the high side.
    auto p = [&](float x, float y, float z) { return c + Vec3{x * h.x, y * h.y, z * h.z}; };
    quad(p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1), {0, 1, 0});
    quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), {0, 0, 1});
    quad(p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1), {0, 0, -1});
    quad(p(1, -1, -1), p(1, -1, 1), p(1, 1, 1), p(1, 1, -1), {1, 0, 0});
    quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), {-1, 0, 0});
}

// Makes two slopes and two end walls, with no floor. With size.x 4 and size.y 3 the left slope
// rises along (2, 3), and its outward (-3, 2) is square to that.
void MeshBuilder::gable(Vec3 b, Vec3 size) {
    float hx = size.x / 2, hz = size.z / 2, top = size.y;
    Vec3 l0 = b + Vec3{-hx, 0, -hz}, r0 = b + Vec3{hx, 0, -hz}, t0 = b + Vec3{0, top, -hz};
    Vec3 l1 = b + Vec3{-hx, 0, hz}, r1 = b + Vec3{hx, 0, hz}, t1 = b + Vec3{0, top, hz};
    quad(l0, t0, t1, l1, {-top, hx, 0});
    quad(r0, t0, t1, r1, {top, hx, 0});
    triangle(l0, r0, t0, {0, 0, -1});
    triangle(l1, r1, t1, {0, 0, 1});
}

void MeshBuilder::hip(Vec3 b, Vec3 size, float ridge) {
    // The ridge is cut to the base width, so the roof never overhangs its ends. At ridge 0 both
    // ridge ends meet, and the second triangle of each long side has no area.
    float hx = size.x / 2, hz = size.z / 2, top = size.y, rh = std::min(ridge, size.x) / 2;
    Vec3 a = b + Vec3{-hx, 0, -hz}, c = b + Vec3{hx, 0, -hz}, d = b + Vec3{hx, 0, hz}, e = b + Vec3{-hx, 0, hz};
    Vec3 r0 = b + Vec3{-rh, top, 0}, r1 = b + Vec3{rh, top, 0};
    quad(a, c, r1, r0, {0, hz, -top});
    quad(e, d, r1, r0, {0, hz, top});
    triangle(c, d, r1, {top, hx, 0});
    triangle(a, e, r0, {-top, hx, 0});
}

// Builds one wedge per side, each with its own vertices: a capped cylinder of 8 sides has 8 x (4 +
// 3 + 3) = 80.
void MeshBuilder::frustum(Vec3 base, float r0, float r1, float height, int sides, bool caps) {
    for (int i = 0; i < sides; ++i) {
        float a0 = kTau * i / sides, a1 = kTau * (i + 1) / sides;
        Vec3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
        // Points through the middle of the side and leans up when the top is narrower. Only its
        // sign against the face normal counts, so its length does not matter.
        Vec3 out = (d0 + d1) * 0.5f;
        out.y = (r0 - r1) / std::max(height, 1e-4f) * 0.5f;
        // With a top radius near 0 the upper edge shrinks to a point, so the side is a single
        // triangle and there is no top cap.
        if (r1 > 1e-5f)
            quad(base + d0 * r0, base + d1 * r0, base + d1 * r1 + Vec3{0, height, 0}, base + d0 * r1 + Vec3{0, height, 0},
                 out);
        else
            triangle(base + d0 * r0, base + d1 * r0, base + Vec3{0, height, 0}, out);
        if (caps) {
            triangle(base, base + d0 * r0, base + d1 * r0, {0, -1, 0});
            if (r1 > 1e-5f) {
                Vec3 top = base + Vec3{0, height, 0};
                triangle(top, top + d0 * r1, top + d1 * r1, {0, 1, 0});
            }
        }
    }
}

void MeshBuilder::cylinder(Vec3 base, float radius, float height, int sides, bool caps) {
    frustum(base, radius, radius, height, sides, caps);
}

void MeshBuilder::cone(Vec3 base, float radius, float height, int sides) { frustum(base, radius, 0, height, sides, true); }

void MeshBuilder::sphere(Vec3 c, Vec3 r, int rings, int sides, bool faceted) {
    auto point = [&](int ring, int side) {
        float t = 3.14159265f * ring / rings;  // 0 at the top
        float a = kTau * side / sides;
        return Vec3{std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a)};
    };
    for (int ring = 0; ring < rings; ++ring)
        for (int side = 0; side < sides; ++side) {
            // The patch's corners in order round its edge: two on the upper ring, then two on the
            // lower one.
            Vec3 u[4] = {point(ring, side), point(ring, side + 1), point(ring + 1, side + 1), point(ring + 1, side)};
            Vec3 p[4];
            for (int k = 0; k < 4; ++k) p[k] = c + scale(u[k], r);
            Vec3 mid = (u[0] + u[1] + u[2] + u[3]) * 0.25f;
            if (faceted) {
                // At the poles two corners of the patch meet, so a triangle takes the quad's
                // place.
                if (ring == 0)
                    triangle(p[0], p[2], p[3], mid);
                else if (ring == rings - 1)
                    triangle(p[0], p[1], p[2], mid);
                else
                    quad(p[0], p[1], p[2], p[3], mid);
                continue;
            }
            // Smooth: the normal of an ellipsoid point is the point over the radii squared.
            std::uint32_t idx[4];
            for (int k = 0; k < 4; ++k) {
                Vec3 n{u[k].x / std::max(r.x, 1e-4f), u[k].y / std::max(r.y, 1e-4f), u[k].z / std::max(r.z, 1e-4f)};
                // Patches do not share vertices, but neighbours compute matching normals at a
                // common corner, so the shading still runs smoothly across the edge.
                idx[k] = vertex(place(p[k]), placeNormal(n));
            }
            Vec3 faceOut = placeNormal(mid);
            // Leaves out the triangle that would have no area: the first at the top pole, the
            // second at the bottom one.
            if (ring != 0) addTriangle(idx[0], idx[1], idx[2], faceOut);
            if (ring != rings - 1) addTriangle(idx[0], idx[2], idx[3], faceOut);
        }
}

void MeshBuilder::rod(Vec3 from, Vec3 to, float radius, int sides) {
    Vec3 axis = to - from;
    float length = axis.length();
    if (length < 1e-5f) return;
    // A frame whose y runs along the rod.
    Vec3 y = axis / length;
    // The helper must not be parallel to the rod, or the cross product vanishes; a nearly upright
    // rod therefore uses the right axis.
    Vec3 helper = std::fabs(y.y) < 0.9f ? Vec3::up() : Vec3::right();
    Quat turn = Quat::lookRotation(cross(cross(y, helper), y).normalized() * -1.0f, y);
    // lookRotation points z along its first argument and y along the second.
    push(from, turn);
    cylinder({}, radius, length, sides, true);
    pop();
}

std::shared_ptr<Mesh> MeshBuilder::build(const std::string& name) {
    auto m = std::make_shared<Mesh>(std::move(mesh_));
    m->name = name;
    m->recalculateBounds();
    // Starts again with an empty mesh; open frames and the current paint carry over to the next
    // one.
    mesh_ = Mesh{};
    return m;
}

}  // namespace st
