#pragma once
// Draws the render view's meshes lit by the scene light, fogged by distance:
// opaque ones first, then the see-through ones from far to near.
#include <string>

#include "platform/desktop/gpu_mesh_cache.h"
#include "platform/desktop/scene_lighting.h"
#include "platform/desktop/shader_program.h"
#include "platform/media/render_view.h"

namespace st {

class MeshPass {
public:
    explicit MeshPass(const GlApi& gl) : gl_(gl), meshes_(gl) {}
    bool init(GlslDialect dialect, std::string& error);
    void draw(const RenderView& view, const SceneLighting& light);
    void endFrame() { meshes_.endFrame(); }
    int drawCalls() const { return drawCalls_; }

private:
    void drawItem(const RenderItem& item);

    const GlApi& gl_;
    ShaderProgram program_;
    GpuMeshCache meshes_;
    GLint uModel_ = -1, uNormalMatrix_ = -1, uViewProjection_ = -1, uColor_ = -1, uUnlit_ = -1;
    GLint uTowardLight_ = -1, uLightColor_ = -1, uAmbient_ = -1, uCameraPosition_ = -1, uFogColor_ = -1,
          uFogRange_ = -1;
    int drawCalls_ = 0;
};

}  // namespace st
