/*
 * Draws triangles into a floating-point buffer of sub-pixels and averages that into an 8-bit
 * picture. renderSoftware makes the buffer and passes items to drawItem in the view's order;
 * drawItem culls, clips and projects each face, then gives fill a function that colours one
 * sub-pixel. Depth is kept as 1 / z, so a larger value is nearer and 0 means empty. Whatever
 * varies over a face is divided by its depth before fill and restored inside it. Clipping has to
 * come before projection, because the division by z needs a positive depth.
 */
#include "platform/media/software_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/media/surface_library.h"

namespace st {

namespace {

// Stands in when the projection yields no positive near distance, so that 1 / z stays finite.
constexpr float kFallbackNear = 0.05f;

// A corner of a face: where it is in view space (x right, y up, z forward),
// where in the object's own (scaled) space, and its colour.
struct Corner {
    Vec3 view;
    Vec3 local;
    Color colour;
};

// Blends in view space, before the perspective divide, where positions and colours still change
// linearly along an edge.
Corner mix(const Corner& a, const Corner& b, float t) {
    return {a.view + (b.view - a.view) * t, a.local + (b.local - a.local) * t, lerp(a.colour, b.colour, t)};
}

// What is interpolated across a face, each divided by the depth so that it
// comes out right in perspective: view position, local position, colour.
using Varyings = std::array<float, 10>;

// The shade function in drawItem reads these slots by index: 0-2 view, 3-5 local, 6-9 colour.
// Change both together.
Varyings varyingsOf(const Corner& c) {
    return {c.view.x,  c.view.y,   c.view.z,   c.local.x,  c.local.y,
            c.local.z, c.colour.r, c.colour.g, c.colour.b, c.colour.a};
}

// x and y count sub-pixels from the top left; overZ holds the varyings already multiplied by invZ.
struct ScreenCorner {
    float x, y, invZ;
    Varyings overZ;
};

class PixelBuffer {
public:
    PixelBuffer(int width, int height, Color clear)
        : width_(width),
          height_(height),
          colour_(static_cast<std::size_t>(width) * height, clear),
          invDepth_(static_cast<std::size_t>(width) * height, 0.f) {}

    int width() const { return width_; }
    int height() const { return height_; }
    const Color& at(int x, int y) const { return colour_[static_cast<std::size_t>(y) * width_ + x]; }

    // `shade(varyings)` gives a pixel's colour; its alpha blends it over what
    // is there unless the face is opaque.
    template <class Shade>
    void fill(const ScreenCorner& a, const ScreenCorner& b, const ScreenCorner& c, bool opaque,
              const Shade& shade) {
        // Twice the signed area, its sign set by the winding. Dividing the edge values by it makes
        // the weights positive inside either way; a sliver is dropped because that division would
        // blow up.
        const float area = edge(a, b, c.x, c.y);
        if (std::fabs(area) < 1e-12f) return;
        // The bounding box is cut to the buffer, which keeps the indices valid; a triangle wholly
        // outside leaves an empty range.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        Varyings at{};
        for (int y = y0; y <= y1; ++y) {
            const float py = y + 0.5f;
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f;
                // Barycentric weights; either winding is drawn.
                const float wa = edge(b, c, px, py) / area;
                const float wb = edge(c, a, px, py) / area;
                // The three weights sum to 1, and a weight of exactly 0 counts as inside, so
                // neighbouring faces leave no gap along a shared edge.
                const float wc = 1 - wa - wb;
                if (wa < 0 || wb < 0 || wc < 0) continue;
                // 1 / z is linear across the screen while z is not. Halfway between depths 1 and 3
                // it is (1 + 1/3) / 2 = 2/3, a depth of 1.5 rather than 2.
                const float invZ = wa * a.invZ + wb * b.invZ + wc * c.invZ;
                const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
                // At equal depth the face drawn first stays, and an empty pixel's 0 loses to any
                // face in front of the camera.
                if (invZ <= invDepth_[i]) continue;  // something nearer is there
                // Dividing by invZ undoes the division by depth. In the case above, a value going
                // from 0 to 1 gives (0 + 1/3) / 2 / (2/3) = 0.25, since the far half of the face
                // takes up less of the screen.
                for (std::size_t k = 0; k < at.size(); ++k)
                    at[k] = (wa * a.overZ[k] + wb * b.overZ[k] + wc * c.overZ[k]) / invZ;
                const Color src = shade(at);
                if (opaque) {
                    colour_[i] = src.withAlpha(1);
                    invDepth_[i] = invZ;
                } else {
                    // The stored depth is left alone, so a farther face drawn later still blends
                    // on top of this one.
                    colour_[i] = lerp(colour_[i], src, std::clamp(src.a, 0.f, 1.f)).withAlpha(1);
                }
            }
        }
    }

private:
    // The cross product of p-q and p-to-point: zero on the line, with opposite signs on its two
    // sides.
    static float edge(const ScreenCorner& p, const ScreenCorner& q, float x, float y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    }

    int width_, height_;
    std::vector<Color> colour_;
    std::vector<float> invDepth_;  // 0: nothing drawn yet
};

// The near distance a perspective matrix was made with.
float nearClipOf(const Mat4& projection) {
    // Solves (a * z + b) / z = -1 for z, with a and b from the matrix's third row. With near 1 and
    // far 3, a = 2 and b = -3, giving 3 / 3 = 1.
    const float denominator = projection.at(2, 2) + 1;
    const float n = std::fabs(denominator) > 1e-6f ? -projection.at(2, 3) / denominator : 0;
    return n > 0 ? n : kFallbackNear;
}

// The part of a face in front of the near plane: none, a triangle or a quad.
std::vector<Corner> clipToNear(const Corner (&tri)[3], float nearZ) {
    // Walks the edges in order, keeping corners in front and adding a point where an edge crosses
    // the plane. One corner in front gives three points, two give four, and the order still
    // follows the outline, which the fan in drawItem relies on.
    std::vector<Corner> out;
    for (int i = 0; i < 3; ++i) {
        const Corner& p = tri[i];
        const Corner& q = tri[(i + 1) % 3];
        const bool pIn = p.view.z >= nearZ, qIn = q.view.z >= nearZ;
        if (pIn) out.push_back(p);
        // The ends lie on different sides, so the divisor cannot be zero. For depths 3 and -1 with
        // the plane at 1, t = (1 - 3) / (-1 - 3) = 0.5.
        if (pIn != qIn) out.push_back(mix(p, q, (nearZ - p.view.z) / (q.view.z - p.view.z)));
    }
    return out;
}

// A surface picture painted on a face, as the GPU projects it: the object's
// own space onto the plane the face turns to most, repeating every `metres`.
struct Paint {
    // Borrowed from the surface library, which keeps the picture alive while the face is drawn;
    // null means the face is unpainted.
    const Texture* picture = nullptr;
    float metres = 1;
    int axis = 1;  // 0: x, 1: y, 2: z

    Color at(Vec3 local) const {
        // Drops the coordinate along the chosen axis and uses the other two. Height is negated
        // because picture rows run downwards.
        const float u = axis == 0 ? local.z : local.x;
        const float v = axis == 1 ? local.z : -local.y;
        if (picture->rgba.empty()) return picture->solid;
        auto texel = [](float t, int size) {
            // Subtracting the floor makes negative positions repeat too: t = -0.25 becomes 0.75,
            // texel 6 of 8. The min catches a fraction that rounds up to 1.
            const float f = t - std::floor(t);
            return std::min(size - 1, static_cast<int>(f * size));
        };
        const int x = texel(u / metres, picture->width), y = texel(v / metres, picture->height);
        const std::uint8_t* p = &picture->rgba[(static_cast<std::size_t>(y) * picture->width + x) * 4];
        // The picture's own alpha is ignored; see-through faces get theirs from material and
        // vertex colours.
        return Color{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
    }
};

Paint paintOf(const RenderView& view, const RenderItem& item, std::uint32_t lastCorner, Vec3 localNormal) {
    Paint paint;
    if (!view.surfaces) return paint;
    const Mesh& mesh = *item.mesh;
    // As on the GPU: the face's last corner names its surface, else the material does.
    std::uint8_t number = lastCorner < mesh.surfaces.size() ? mesh.surfaces[lastCorner] : 0;
    if (number == 0 && !item.material.texture.empty()) number = view.surfaces->find(item.material.texture);
    const TexturePtr picture = number ? view.surfaces->picture(number) : nullptr;
    if (!picture) return paint;
    paint.picture = picture.get();
    // A non-null picture proves the number is a valid index here. The lower bound keeps the
    // division in Paint::at finite.
    paint.metres = std::max(view.surfaces->surfaces()[number].metres, 1e-3f);
    const Vec3 n{std::fabs(localNormal.x), std::fabs(localNormal.y), std::fabs(localNormal.z)};
    // Ties go to x, then y: a normal of (0.5, 0.5, 0) projects along x.
    paint.axis = n.x >= n.y && n.x >= n.z ? 0 : (n.y >= n.z ? 1 : 2);
    return paint;
}

// Both directions have unit length, so the dot product is the cosine of the angle between them. A
// face turned from the sun keeps just the ambient share; a white one facing it reaches 0.38 + 1 in
// red and is clamped to 1.
Color lightFace(Color base, bool unlit, Vec3 normal, const SceneLighting& light) {
    if (unlit) return base.clamped();
    const float diffuse = std::max(dot(normal, light.towardLight), 0.f);
    return Color{base.r * (light.ambient.r + light.lightColor.r * diffuse),
                 base.g * (light.ambient.g + light.lightColor.g * diffuse),
                 base.b * (light.ambient.b + light.lightColor.b * diffuse), base.a}
        .clamped();
}

// The face's outward normal in world space: the winding gives the line, the
// mesh's own normals the side.
Vec3 faceNormal(const RenderItem& item, const Vec3 (&world)[3], Vec3 meshNormal) {
    Vec3 n = cross(world[1] - world[0], world[2] - world[0]);
    const float length = n.length();
    // A face without area has no direction, so it gets a fixed one instead of a division by zero.
    if (length <= 0) return Vec3::up();
    n = n / length;
    // A zero mesh normal gives a dot product of 0, which leaves the side to the winding.
    if (dot(n, item.world.transformDirection(meshNormal)) < 0) n = -n;
    return n;
}

// Column lengths are the object's scale along its own axes. drawItem applies them to the local
// positions, so a surface picture keeps its size in metres on an enlarged object.
Vec3 scaleOf(const Mat4& m) {
    auto column = [&m](int c) { return Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.length(); };
    return {column(0), column(1), column(2)};
}

void drawItem(PixelBuffer& canvas, const RenderView& view, const RenderItem& item, const SceneLighting& light,
              float nearZ) {
    const Mesh& mesh = *item.mesh;
    const FogRange fog = fogRangeFor(view.farClip);
    const Color fogColour = view.clearColor.clamped();
    const Vec3 scale = scaleOf(item.world);
    // Normals and colours are read by vertex index, so a list of another length is ignored as a
    // whole.
    const bool withNormals = mesh.normals.size() == mesh.vertices.size();
    const bool withColours = mesh.colors.size() == mesh.vertices.size();
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    // One or two leftover indices at the end are skipped, and so is a triangle that names a
    // missing vertex.
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const std::uint32_t index[3] = {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]};
        if (index[0] >= mesh.vertices.size() || index[1] >= mesh.vertices.size() ||
            index[2] >= mesh.vertices.size())
            continue;
        Vec3 world[3];
        Corner tri[3];
        Vec3 meshNormal;
        // One see-through corner is enough to make the whole face blend and stop it writing depth.
        bool opaque = item.material.color.a >= 0.999f;
        for (int k = 0; k < 3; ++k) {
            const Vec3 v = mesh.vertices[index[k]];
            world[k] = item.world.transformPoint(v);
            Color colour = item.material.color;
            if (withColours) colour = colour * mesh.colors[index[k]];
            opaque = opaque && colour.a >= 0.999f;
            tri[k] = {
                view.view.transformPoint(world[k]), {v.x * scale.x, v.y * scale.y, v.z * scale.z}, colour};
            if (withNormals) meshNormal += mesh.normals[index[k]];
        }
        // Faces turned away are not drawn, as on the GPU.
        const Vec3 normal = faceNormal(item, world, withNormals ? meshNormal : Vec3{});
        // Any point of the face's plane would do for this test; a face seen exactly edge-on is
        // dropped as well.
        if (dot(normal, view.cameraPosition - world[0]) <= 0) continue;
        const std::vector<Corner> polygon = clipToNear(tri, nearZ);
        if (polygon.size() < 3) continue;

        const Paint paint = paintOf(view, item, index[2], meshNormal);
        auto shade = [&](const Varyings& at) {
            Color base{at[6], at[7], at[8], at[9]};
            if (paint.picture) base = base * paint.at({at[3], at[4], at[5]}).withAlpha(1);
            const Color lit = lightFace(base, item.material.unlit, normal, light);
            // Straight-line distance rather than depth, so the fog on an object does not change as
            // the camera turns. With a far clip of 100 the fog runs from 50 to 100, and a point at
            // 75 is half hidden.
            const float distance = Vec3{at[0], at[1], at[2]}.length();
            const float f =
                std::clamp((distance - fog.start) / std::max(fog.end - fog.start, 1e-3f), 0.f, 1.f);
            // Fog changes the colour but not the alpha, so a see-through face stays see-through.
            return lerp(lit, fogColour, f).withAlpha(base.a);
        };
        std::vector<ScreenCorner> screen;
        for (const Corner& c : polygon) {
            const Vec3 ndc = view.projection.transformPoint(c.view);
            const float invZ = 1 / c.view.z;
            // Maps -1..1 to the buffer with y flipped: at a width of 512, ndc.x = 0 lands on 256,
            // and ndc.y = 1 on the top row.
            ScreenCorner s{(ndc.x + 1) * 0.5f * w, (1 - ndc.y) * 0.5f * h, invZ, varyingsOf(c)};
            for (float& v : s.overZ) v *= invZ;
            screen.push_back(s);
        }
        // Splits the outline into a fan around its first corner; a quad gives 0-1-2 and 0-2-3.
        for (std::size_t k = 1; k + 1 < screen.size(); ++k)
            canvas.fill(screen[0], screen[k], screen[k + 1], opaque, shade);
    }
}

// Rounds to the nearest step after clamping: 0.5 becomes 127.5, then 128.
std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

}  // namespace

TexturePtr renderSoftware(const RenderView& view, const std::string& name,
                          const SoftwareRenderOptions& options) {
    const int width = std::max(1, options.width), height = std::max(1, options.height);
    // Bounds the buffer's growth: at most 64 sub-pixels per pixel. A 256 x 256 picture with 2
    // samples is drawn at 512 x 512.
    const int samples = std::clamp(options.samples, 1, 8);
    PixelBuffer canvas(width * samples, height * samples, view.clearColor.clamped());
    if (view.hasCamera) {
        const float nearZ = nearClipOf(view.projection);
        for (const RenderItem& item : view.items)
            if (item.mesh) drawItem(canvas, view, item, options.lighting, nearZ);
    }

    auto picture = std::make_shared<Texture>();
    picture->name = name;
    picture->width = width;
    picture->height = height;
    picture->rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Each sub-pixel's weight, 0.25 for 2 samples. Averaging finished colours is what smooths the
    // edges of faces.
    const float share = 1.f / (samples * samples);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const Color& c = canvas.at(x * samples + sx, y * samples + sy);
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            std::uint8_t* px = &picture->rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            px[0] = byte(r * share);
            px[1] = byte(g * share);
            px[2] = byte(b * share);
            // The picture is opaque even where nothing was drawn.
            px[3] = 255;
        }
    return picture;
}

}  // namespace st
