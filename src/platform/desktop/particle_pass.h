#pragma once
// Draws living particles as round, soft billboards that face the camera,
// fading out over their life. The quality level decides what share of them
// is drawn.
#include <string>
#include <vector>

#include "platform/media/scene_lighting.h"
#include "platform/desktop/shader_program.h"
#include "platform/media/render_view.h"

namespace st {

class ParticlePass {
public:
    explicit ParticlePass(const GlApi& gl) : gl_(gl) {}
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    bool init(GlslDialect dialect, std::string& error);
    void draw(const RenderView& view, float share);
    int particlesDrawn() const { return drawn_; }

private:
    const GlApi& gl_;
    ShaderProgram program_;
    GLuint vertexArray_ = 0, vertexBuffer_ = 0;
    std::vector<float> vertices_;
    GLint uViewProjection_ = -1, uCameraRight_ = -1, uCameraUp_ = -1, uCameraPosition_ = -1, uFogColor_ = -1,
          uFogRange_ = -1;
    int drawn_ = 0;
};

// Whether the particle at `index` is among the `share` that get drawn; the
// chosen ones are spread evenly over the list.
bool particleChosen(std::size_t index, float share);

}  // namespace st
