#pragma once
// Draws the render view's meshes lit by the scene light, painted with their
// surface textures, fogged by distance: opaque ones grouped by mesh (one
// instanced draw per mesh), then the see-through ones from far to near.
// What lies wholly outside the camera's view or beyond its far clip is left
// out before it reaches the graphics card.
#include <string>
#include <vector>

#include "platform/desktop/gpu_mesh_cache.h"
#include "platform/media/scene_lighting.h"
#include "platform/desktop/shader_program.h"
#include "platform/desktop/surface_textures.h"
#include "platform/media/render_view.h"

namespace st {

class MeshPass {
public:
    explicit MeshPass(const GlApi& gl) : gl_(gl), meshes_(gl), surfaces_(gl) {}
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    bool init(GlslDialect dialect, std::string& error);
    void draw(const RenderView& view, const SceneLighting& light, int textureLimit = 0);
    void endFrame() { meshes_.endFrame(); }
    int drawCalls() const { return drawCalls_; }
    int objectsDrawn() const { return objects_; }

private:
    // What one instance carries: model matrix, normal matrix, colour, unlit
    // and the material's surface.
    static constexpr int kFloatsPerInstance = 16 + 9 + 4 + 2;
    struct Run {
        const GpuMesh* mesh = nullptr;
        bool mirrored = false;
        int first = 0;  // in instances
        int count = 0;
    };
    void addInstance(const RenderItem& item, const GpuMesh* mesh, std::vector<Run>& runs, bool mergeWithLast,
                     float surface);
    void drawRun(const Run& run);

    const GlApi& gl_;
    ShaderProgram program_;
    GpuMeshCache meshes_;
    SurfaceTextures surfaces_;
    GLuint instanceBuffer_ = 0;
    std::vector<float> instances_;
    GLint uViewProjection_ = -1;
    GLint uTowardLight_ = -1, uLightColor_ = -1, uAmbient_ = -1, uCameraPosition_ = -1, uFogColor_ = -1,
          uFogRange_ = -1, uSurfaces_ = -1, uSurfaceMetres_ = -1;
    int drawCalls_ = 0;
    int objects_ = 0;
};

}  // namespace st
