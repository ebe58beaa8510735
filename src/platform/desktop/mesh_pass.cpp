/*
 * Draws a view's meshes with instancing. draw() drops what lies outside the view, sorts the rest,
 * and has addInstance() append each object's floats to one array while gathering neighbours with
 * the same mesh into runs. The array is uploaded once, then drawRun() issues one call per run,
 * opaque runs before see-through ones. The attribute offsets in drawRun() must match the order in
 * which addInstance() writes.
 */
#include "platform/desktop/mesh_pass.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/desktop/shader_sources.h"
#include "platform/media/surface_library.h"

namespace st {

namespace {

// Normals go through the inverse transpose of the model's 3x3 part, so
// stretched objects still light correctly. Returns the determinant: a
// negative one means the object is mirrored and its triangles turn around.
float normalMatrix(const Mat4& m, float out[9]) {
    float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // A model flattened along an axis has no inverse; its normals become zero instead of infinite.
    float inv = det != 0 ? 1 / det : 0;
    // The cofactor matrix over the determinant is the inverse transpose;
    // stored column by column.
    float cof[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                       {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                       {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    // Stretching x by 2 gives a determinant of 2 and a first cofactor of 1, so normals shrink to
    // 0.5 in x.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] * inv;
    return det;
}

// The six planes of the view (a x + b y + c z + d >= 0 inside), taken from
// the rows of the view-projection matrix.
struct Frustum {
    float planes[6][4];
    explicit Frustum(const Mat4& m) {
        for (int k = 0; k < 3; ++k)
            for (int sign : {1, -1}) {
                // Row 3 plus and minus row k are the two limits -w <= x and x <= w of clip space,
                // and likewise for y and z. Slots 0 and 1 hold x, 2 and 3 y, 4 and 5 z.
                float* p = planes[k * 2 + (sign < 0 ? 1 : 0)];
                for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(k, c);
            }
    }
    // Whether a sphere reaches into the view.
    bool touches(Vec3 centre, float radius) const {
        for (const auto& p : planes) {
            float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            // The planes are not normalized, so the radius is multiplied by the normal's length
            // instead. A sphere just outside a corner of the view may still pass, which costs a
            // draw but loses no object.
            if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius * length) return false;
        }
        return true;
    }
};

// Things this big (the ground, the town's walls) are drawn after the rest.
constexpr float kBackdropRadius = 40;

// The sphere round an item's mesh in the world.
void worldSphere(const RenderItem& item, Vec3& centre, float& radius) {
    const Mat4& m = item.world;
    centre = m.transformPoint(item.mesh->bounds.center);
    // The length of each column is the stretch along that axis. Taking the largest keeps the
    // sphere round the mesh under uneven scaling: extents of length 2 scaled by 1, 3 and 1 give a
    // radius of 6.
    float sx = std::sqrt(m.at(0, 0) * m.at(0, 0) + m.at(1, 0) * m.at(1, 0) + m.at(2, 0) * m.at(2, 0));
    float sy = std::sqrt(m.at(0, 1) * m.at(0, 1) + m.at(1, 1) * m.at(1, 1) + m.at(2, 1) * m.at(2, 1));
    float sz = std::sqrt(m.at(0, 2) * m.at(0, 2) + m.at(1, 2) * m.at(1, 2) + m.at(2, 2) * m.at(2, 2));
    radius = item.mesh->bounds.extents.length() * std::max({sx, sy, sz});
}

}  // namespace

MeshPass::~MeshPass() {
    if (instanceBuffer_) gl_.DeleteBuffers(1, &instanceBuffer_);
}

// Must succeed, with a current GL context, before draw() is used, since the uniform locations and
// the instance buffer are made here.
bool MeshPass::init(GlslDialect dialect, std::string& error) {
    if (!program_.build(gl_, dialect, shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    uViewProjection_ = program_.uniform("uViewProjection");
    uTowardLight_ = program_.uniform("uTowardLight");
    uLightColor_ = program_.uniform("uLightColor");
    uAmbient_ = program_.uniform("uAmbient");
    uCameraPosition_ = program_.uniform("uCameraPosition");
    uFogColor_ = program_.uniform("uFogColor");
    uFogRange_ = program_.uniform("uFogRange");
    uSurfaces_ = program_.uniform("uSurfaces");
    uSurfaceMetres_ = program_.uniform("uSurfaceMetres");
    gl_.GenBuffers(1, &instanceBuffer_);
    return true;
}

void MeshPass::addInstance(const RenderItem& item, const GpuMesh* mesh, std::vector<Run>& runs, bool mergeWithLast,
                           float surface) {
    float normals[9];
    bool mirrored = normalMatrix(item.world, normals) < 0;
    // An instance is 16 floats of world matrix, 9 of normal matrix, 4 of colour, the unlit flag
    // and the surface, 31 in all. kFloatsPerInstance has to agree, because this index and the
    // stride in drawRun() come from it.
    int index = static_cast<int>(instances_.size() / kFloatsPerInstance);
    instances_.insert(instances_.end(), item.world.m, item.world.m + 16);
    instances_.insert(instances_.end(), normals, normals + 9);
    const Color& c = item.material.color;
    instances_.insert(instances_.end(), {c.r, c.g, c.b, c.a, item.material.unlit ? 1.f : 0.f, surface});
    // One draw call has a single vertex array and winding, so only a direct neighbour that shares
    // both can join. House, house, tree, house would give three runs, which is why draw() groups
    // by mesh first.
    if (mergeWithLast && !runs.empty() && runs.back().mesh == mesh && runs.back().mirrored == mirrored &&
        runs.back().first + runs.back().count == index) {
        ++runs.back().count;
        return;
    }
    runs.push_back({mesh, mirrored, index, 1});
}

void MeshPass::drawRun(const Run& run) {
    // Mirroring reverses a triangle's winding; without the switch, culling would remove the
    // outside of the object and show its inside.
    gl_.FrontFace(run.mirrored ? GL_CCW : GL_CW);
    gl_.BindVertexArray(run.mesh->vertexArray);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = kFloatsPerInstance * sizeof(float);
    // The draw call takes no first instance, so the run's start goes into the attribute pointers:
    // at 31 floats of 4 bytes, a run starting at instance 10 begins at byte 1240.
    const std::size_t base = static_cast<std::size_t>(run.first) * stride;
    auto attribute = [&](GLuint location, GLint size, int offsetFloats) {
        gl_.EnableVertexAttribArray(location);
        gl_.VertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(base + offsetFloats * sizeof(float)));
        // Advances once per instance instead of once per vertex. The pointers are stored in the
        // mesh's vertex array, so they are set again for each run, even when the mesh repeats.
        gl_.VertexAttribDivisor(location, 1);
    };
    // A matrix takes one location per column: 2 to 5 for the world matrix, 6 to 8 for the normal
    // matrix. The colour follows at 9, the unlit flag and surface at 10.
    for (int col = 0; col < 4; ++col) attribute(2 + col, 4, col * 4);
    for (int col = 0; col < 3; ++col) attribute(6 + col, 3, 16 + col * 3);
    attribute(9, 4, 25);
    attribute(10, 2, 29);
    gl_.DrawElementsInstanced(GL_TRIANGLES, run.mesh->indexCount, GL_UNSIGNED_INT, nullptr, run.count);
    ++drawCalls_;
}

void MeshPass::draw(const RenderView& view, const SceneLighting& light, int textureLimit) {
    drawCalls_ = 0;
    objects_ = 0;
    instances_.clear();

    // Opaque objects grouped by mesh, near to far, so the depth test spares
    // shading what nearer things hide: each mesh's objects nearest first,
    // and the meshes in the order of their nearest object. See-through ones
    // far to near.
    struct Drawn {
        const GpuMesh* gpu;
        // Points into view.items, so it is good only during this call.
        const RenderItem* item;
        float near = 0;      // how near its bounding sphere comes
        float meshNear = 0;  // the nearest of its mesh's objects in view
    };
    std::vector<Drawn> opaque, seeThrough, backdrop;
    std::unordered_map<const GpuMesh*, float> meshNear;
    // Projection times view gives planes in world space, where the spheres are tested.
    const Frustum frustum(view.projection * view.view);
    for (const RenderItem& item : view.items) {
        if (!item.mesh) continue;
        Vec3 centre;
        float radius = 0;
        worldSphere(item, centre, radius);
        if (!frustum.touches(centre, radius)) continue;
        const GpuMesh* gpu = meshes_.get(*item.mesh);
        if (!gpu) continue;
        // Tested before the size, so a huge see-through object is still blended and not treated as
        // backdrop.
        if (item.material.color.a < 1) {
            seeThrough.push_back({gpu, &item});
        } else if (radius > kBackdropRadius) {
            backdrop.push_back({gpu, &item});
        } else {
            // Distance to the sphere's nearest point: 9 for a centre 12 away with radius 3, and
            // negative when the camera is inside.
            const float near = distance(centre, view.cameraPosition) - radius;
            opaque.push_back({gpu, &item, near});
            auto [at, fresh] = meshNear.try_emplace(gpu, near);
            if (!fresh) at->second = std::min(at->second, near);
        }
    }
    // Filled in only now, as a mesh's nearest object is not known until the last item has been
    // seen.
    for (Drawn& d : opaque) d.meshNear = meshNear[d.gpu];
    std::sort(opaque.begin(), opaque.end(), [](const Drawn& a, const Drawn& b) {
        if (a.meshNear != b.meshNear) return a.meshNear < b.meshNear;
        // Keeps two meshes with equally near objects from interleaving and breaking into many
        // runs. With objects at 5 and 9 of one mesh and 7 of another, the order is 5, 9, 7.
        if (a.gpu != b.gpu) return a.gpu < b.gpu;
        return a.near < b.near;
    });
    // The ground and other huge things go after what stands on them, so the
    // depth test spares shading the ground that houses hide.
    opaque.insert(opaque.end(), backdrop.begin(), backdrop.end());
    auto depth = [&](const RenderItem* i) {
        Vec3 p{i->world.at(0, 3), i->world.at(1, 3), i->world.at(2, 3)};
        return (p - view.cameraPosition).lengthSquared();
    };
    // Stable, so objects at equal distance keep the order of the view's items and do not swap
    // places between frames.
    std::stable_sort(seeThrough.begin(), seeThrough.end(),
                     [&](const Drawn& a, const Drawn& b) { return depth(a.item) > depth(b.item); });
    std::vector<Run> opaqueRuns, seeThroughRuns;
    auto surfaceOf = [&](const RenderItem* i) {
        return view.surfaces ? static_cast<float>(view.surfaces->find(i->material.texture)) : 0.0f;
    };
    for (const Drawn& d : opaque) addInstance(*d.item, d.gpu, opaqueRuns, true, surfaceOf(d.item));
    // Merging joins direct neighbours only, so the far-to-near order survives. These instances
    // follow the opaque ones in the same array, and their run indices continue from there.
    for (const Drawn& d : seeThrough) addInstance(*d.item, d.gpu, seeThroughRuns, true, surfaceOf(d.item));
    objects_ = static_cast<int>(opaque.size() + seeThrough.size());
    if (instances_.empty()) return;

    program_.use();
    Mat4 viewProjection = view.projection * view.view;
    gl_.UniformMatrix4fv(uViewProjection_, 1, GL_FALSE, viewProjection.m);
    gl_.Uniform3f(uTowardLight_, light.towardLight.x, light.towardLight.y, light.towardLight.z);
    gl_.Uniform3f(uLightColor_, light.lightColor.r, light.lightColor.g, light.lightColor.b);
    gl_.Uniform3f(uAmbient_, light.ambient.r, light.ambient.g, light.ambient.b);
    gl_.Uniform3f(uCameraPosition_, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    Color fogColour = view.clearColor.clamped();
    gl_.Uniform3f(uFogColor_, fogColour.r, fogColour.g, fogColour.b);
    FogRange fog = fogRangeFor(view.farClip);
    gl_.Uniform2f(uFogRange_, fog.start, fog.end);
    // Unit 0 is made active before the surfaces are bound, to match the 0 given to the sampler
    // below.
    gl_.ActiveTexture(GL_TEXTURE0);
    surfaces_.bind(view.surfaces, textureLimit);
    gl_.Uniform1i(uSurfaces_, 0);
    gl_.Uniform1fv(uSurfaceMetres_, static_cast<GLsizei>(surfaces_.metres().size()), surfaces_.metres().data());
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)), instances_.data(),
                   GL_STREAM_DRAW);

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LESS);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
    for (const Run& run : opaqueRuns) drawRun(run);
    if (!seeThroughRuns.empty()) {
        gl_.Enable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up in the target: 0.5 drawn over 0
        // leaves 0.5, where the colour factors would leave 0.25.
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through objects are still hidden by opaque ones but leave no depth themselves, so
        // they cannot cut out others drawn after them.
        gl_.DepthMask(GL_FALSE);
        for (const Run& run : seeThroughRuns) drawRun(run);
        // Depth writes go back on because a later clear of the depth buffer would otherwise do
        // nothing.
        gl_.DepthMask(GL_TRUE);
        gl_.Disable(GL_BLEND);
    }
    gl_.FrontFace(GL_CW);
    // Unbound so that attribute calls made elsewhere do not alter the last mesh's vertex array.
    gl_.BindVertexArray(0);
}

}  // namespace st
