#include "platform/media/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace st {

namespace {

constexpr float kFallbackNear = 0.05f;

// A corner on the picture: pixel position, 1 / depth, and the camera
// distance divided by depth, so both interpolate correctly in perspective.
struct ScreenCorner {
    float x, y, invZ, distOverZ;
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

    // `shade(distance)` gives the colour of a pixel at that camera distance.
    template <class Shade>
    void fill(const ScreenCorner& a, const ScreenCorner& b, const ScreenCorner& c, bool opaque, float alpha,
              const Shade& shade) {
        const float area = edge(a, b, c.x, c.y);
        if (std::fabs(area) < 1e-12f) return;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            const float py = y + 0.5f;
            for (int x = x0; x <= x1; ++x) {
                const float px = x + 0.5f;
                // Barycentric weights; either winding is drawn.
                const float wa = edge(b, c, px, py) / area;
                const float wb = edge(c, a, px, py) / area;
                const float wc = 1 - wa - wb;
                if (wa < 0 || wb < 0 || wc < 0) continue;
                const float invZ = wa * a.invZ + wb * b.invZ + wc * c.invZ;
                const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
                if (invZ <= invDepth_[i]) continue;  // something nearer is there
                const float distance = (wa * a.distOverZ + wb * b.distOverZ + wc * c.distOverZ) / invZ;
                const Color src = shade(distance);
                if (opaque) {
                    colour_[i] = src;
                    invDepth_[i] = invZ;
                } else {
                    colour_[i] = lerp(colour_[i], src, alpha);
                }
            }
        }
    }

private:
    static float edge(const ScreenCorner& p, const ScreenCorner& q, float x, float y) {
        return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
    }

    int width_, height_;
    std::vector<Color> colour_;
    std::vector<float> invDepth_;  // 0: nothing drawn yet
};

// The near distance a perspective matrix was made with.
float nearClipOf(const Mat4& projection) {
    const float denominator = projection.at(2, 2) + 1;
    const float n = std::fabs(denominator) > 1e-6f ? -projection.at(2, 3) / denominator : 0;
    return n > 0 ? n : kFallbackNear;
}

// The part of a view-space triangle (x right, y up, z forward) in front of
// the near plane: none, a triangle or a quad.
std::vector<Vec3> clipToNear(const Vec3 (&tri)[3], float nearZ) {
    std::vector<Vec3> out;
    for (int i = 0; i < 3; ++i) {
        const Vec3 p = tri[i], q = tri[(i + 1) % 3];
        const bool pIn = p.z >= nearZ, qIn = q.z >= nearZ;
        if (pIn) out.push_back(p);
        if (pIn != qIn) out.push_back(p + (q - p) * ((nearZ - p.z) / (q.z - p.z)));
    }
    return out;
}

Color litColour(const Material& material, Vec3 normal, const SceneLighting& light) {
    const Color base = material.color;
    if (material.unlit) return base.clamped();
    const float diffuse = std::max(dot(normal, light.towardLight), 0.f);
    return Color{base.r * (light.ambient.r + light.lightColor.r * diffuse),
                 base.g * (light.ambient.g + light.lightColor.g * diffuse),
                 base.b * (light.ambient.b + light.lightColor.b * diffuse), base.a}
        .clamped();
}

// The face's outward normal in world space: the winding gives the line, the
// mesh's own normals the side.
Vec3 faceNormal(const RenderItem& item, const Vec3 (&world)[3], const std::uint32_t (&index)[3]) {
    Vec3 n = cross(world[1] - world[0], world[2] - world[0]);
    const float length = n.length();
    if (length <= 0) return Vec3::up();
    n = n / length;
    const Mesh& mesh = *item.mesh;
    if (mesh.normals.size() == mesh.vertices.size()) {
        Vec3 reference;
        for (std::uint32_t i : index) reference += item.world.transformDirection(mesh.normals[i]);
        if (dot(n, reference) < 0) n = -n;
    }
    return n;
}

void drawItem(PixelBuffer& canvas, const RenderView& view, const RenderItem& item, const SceneLighting& light,
              float nearZ) {
    const Mesh& mesh = *item.mesh;
    const FogRange fog = fogRangeFor(view.farClip);
    const Color fogColour = view.clearColor.clamped();
    const bool opaque = item.material.color.a >= 0.999f;
    const float w = static_cast<float>(canvas.width()), h = static_cast<float>(canvas.height());
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const std::uint32_t index[3] = {mesh.triangles[t], mesh.triangles[t + 1], mesh.triangles[t + 2]};
        if (index[0] >= mesh.vertices.size() || index[1] >= mesh.vertices.size() ||
            index[2] >= mesh.vertices.size())
            continue;
        Vec3 world[3], inView[3];
        for (int k = 0; k < 3; ++k) {
            world[k] = item.world.transformPoint(mesh.vertices[index[k]]);
            inView[k] = view.view.transformPoint(world[k]);
        }
        // Faces turned away are not drawn, as on the GPU.
        const Vec3 normal = faceNormal(item, world, index);
        if (dot(normal, view.cameraPosition - world[0]) <= 0) continue;
        const std::vector<Vec3> polygon = clipToNear(inView, nearZ);
        if (polygon.size() < 3) continue;
        const Color lit = litColour(item.material, normal, light);
        auto shade = [&](float distance) {
            const float f =
                std::clamp((distance - fog.start) / std::max(fog.end - fog.start, 1e-3f), 0.f, 1.f);
            return lerp(lit, fogColour, f).withAlpha(1);
        };
        std::vector<ScreenCorner> screen;
        for (const Vec3 c : polygon) {
            const Vec3 ndc = view.projection.transformPoint(c);
            const float invZ = 1 / c.z;
            screen.push_back({(ndc.x + 1) * 0.5f * w, (1 - ndc.y) * 0.5f * h, invZ, c.length() * invZ});
        }
        for (std::size_t k = 1; k + 1 < screen.size(); ++k)
            canvas.fill(screen[0], screen[k], screen[k + 1], opaque, item.material.color.a, shade);
    }
}

std::uint8_t byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

}  // namespace

TexturePtr renderSoftware(const RenderView& view, const std::string& name,
                          const SoftwareRenderOptions& options) {
    const int width = std::max(1, options.width), height = std::max(1, options.height);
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
            px[3] = 255;
        }
    return picture;
}

}  // namespace st
