#include "platform/desktop/mesh_pass.h"

#include <algorithm>
#include <vector>

#include "platform/desktop/shader_sources.h"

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
    float inv = det != 0 ? 1 / det : 0;
    // The cofactor matrix over the determinant is the inverse transpose;
    // stored column by column.
    float cof[3][3] = {{e * i - f * h, -(d * i - f * g), d * h - e * g},
                       {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                       {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] * inv;
    return det;
}

}  // namespace

bool MeshPass::init(GlslDialect dialect, std::string& error) {
    if (!program_.build(gl_, dialect, shaders::kMeshVertex, shaders::kMeshFragment, error)) return false;
    uModel_ = program_.uniform("uModel");
    uNormalMatrix_ = program_.uniform("uNormalMatrix");
    uViewProjection_ = program_.uniform("uViewProjection");
    uColor_ = program_.uniform("uColor");
    uUnlit_ = program_.uniform("uUnlit");
    uTowardLight_ = program_.uniform("uTowardLight");
    uLightColor_ = program_.uniform("uLightColor");
    uAmbient_ = program_.uniform("uAmbient");
    uCameraPosition_ = program_.uniform("uCameraPosition");
    uFogColor_ = program_.uniform("uFogColor");
    uFogRange_ = program_.uniform("uFogRange");
    return true;
}

void MeshPass::drawItem(const RenderItem& item) {
    const GpuMesh* gpu = meshes_.get(*item.mesh);
    if (!gpu) return;
    float normals[9];
    float det = normalMatrix(item.world, normals);
    gl_.FrontFace(det < 0 ? GL_CCW : GL_CW);
    gl_.UniformMatrix4fv(uModel_, 1, GL_FALSE, item.world.m);
    gl_.UniformMatrix3fv(uNormalMatrix_, 1, GL_FALSE, normals);
    const Color& c = item.material.color;
    gl_.Uniform4f(uColor_, c.r, c.g, c.b, c.a);
    gl_.Uniform1f(uUnlit_, item.material.unlit ? 1.f : 0.f);
    gl_.BindVertexArray(gpu->vertexArray);
    gl_.DrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
}

void MeshPass::draw(const RenderView& view, const SceneLighting& light) {
    drawCalls_ = 0;
    program_.use();
    Mat4 viewProjection = view.projection * view.view;
    gl_.UniformMatrix4fv(uViewProjection_, 1, GL_FALSE, viewProjection.m);
    gl_.Uniform3f(uTowardLight_, light.towardLight.x, light.towardLight.y, light.towardLight.z);
    gl_.Uniform3f(uLightColor_, light.lightColor.r, light.lightColor.g, light.lightColor.b);
    gl_.Uniform3f(uAmbient_, light.ambient.r, light.ambient.g, light.ambient.b);
    gl_.Uniform3f(uCameraPosition_, view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
    gl_.Uniform3f(uFogColor_, view.clearColor.r, view.clearColor.g, view.clearColor.b);
    FogRange fog = fogRangeFor(view.farClip);
    gl_.Uniform2f(uFogRange_, fog.start, fog.end);

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LESS);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);

    std::vector<const RenderItem*> seeThrough;
    for (const RenderItem& item : view.items) {
        if (!item.mesh) continue;
        if (item.material.color.a < 1)
            seeThrough.push_back(&item);
        else
            drawItem(item);
    }
    if (!seeThrough.empty()) {
        auto depth = [&](const RenderItem* i) {
            Vec3 p{i->world.at(0, 3), i->world.at(1, 3), i->world.at(2, 3)};
            return (p - view.cameraPosition).lengthSquared();
        };
        std::stable_sort(seeThrough.begin(), seeThrough.end(),
                         [&](const RenderItem* a, const RenderItem* b) { return depth(a) > depth(b); });
        gl_.Enable(GL_BLEND);
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl_.DepthMask(GL_FALSE);
        for (const RenderItem* item : seeThrough) drawItem(*item);
        gl_.DepthMask(GL_TRUE);
        gl_.Disable(GL_BLEND);
    }
    gl_.FrontFace(GL_CW);
    gl_.BindVertexArray(0);
}

}  // namespace st
