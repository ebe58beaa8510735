#pragma once
// Draws one frame of the 3D world from the media layer's render view: the
// camera's background, the meshes, then the particles, at the quality the
// engine settings ask for. Without a camera the window is cleared to black.
#include <memory>
#include <string>

#include "platform/desktop/mesh_pass.h"
#include "platform/desktop/particle_pass.h"
#include "platform/desktop/render_quality.h"
#include "platform/desktop/render_target.h"
#include "platform/media/scene_lighting.h"

namespace st {

struct SceneStats {
    int meshDrawCalls = 0;
    int particles = 0;
    int drawWidth = 0, drawHeight = 0;  // pixels the scene was drawn at
};

class SceneRenderer {
public:
    explicit SceneRenderer(const GlApi& gl) : gl_(gl), meshes_(gl), particles_(gl), target_(gl) {}
    bool init(GlslDialect dialect, std::string& error);
    // Leaves the window's framebuffer bound with the scene in it.
    void draw(const RenderView& view, const RenderQuality& quality, int windowWidth, int windowHeight,
              int textureLimit = 0);
    void endFrame() { meshes_.endFrame(); }

    SceneLighting& lighting() { return lighting_; }
    const SceneStats& stats() const { return stats_; }

private:
    const GlApi& gl_;
    MeshPass meshes_;
    ParticlePass particles_;
    RenderTarget target_;
    SceneLighting lighting_;
    SceneStats stats_;
};

}  // namespace st
