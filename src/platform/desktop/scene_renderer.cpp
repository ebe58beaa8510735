/*
 * Runs a frame from clear to finished window picture. It picks either the offscreen target or the
 * window itself, clears it, draws the meshes and then the particles, and copies the target to the
 * window if one was used. The meshes go first because the particles are tested against their
 * depth.
 */
#include "platform/desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>

namespace st {

bool SceneRenderer::init(GlslDialect dialect, std::string& error) {
    return meshes_.init(dialect, error) && particles_.init(dialect, error);
}

void SceneRenderer::draw(const RenderView& view, const RenderQuality& quality, int windowWidth, int windowHeight,
                         int textureLimit) {
    stats_ = {};
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // A scissor rectangle left on would limit both the clears and the final copy to the window.
    gl_.Disable(GL_SCISSOR_TEST);
    if (!view.hasCamera) {
        gl_.Viewport(0, 0, windowWidth, windowHeight);
        gl_.ClearColor(0, 0, 0, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // At a scale of 0.75 a 1000x700 window gives 750x525. The lower bound of 1 keeps a tiny window
    // from asking for an empty buffer.
    int w = std::max(1, static_cast<int>(std::lround(windowWidth * quality.renderScale)));
    int h = std::max(1, static_cast<int>(std::lround(windowHeight * quality.renderScale)));
    bool offscreen = quality.needsOffscreenTarget() && target_.ensure(w, h, quality.msaaSamples);
    if (offscreen) {
        target_.bind();
    } else {
        // If the target is refused, the scene goes straight to the window at full size, and the
        // statistics report that size.
        w = windowWidth;
        h = windowHeight;
    }
    gl_.Viewport(0, 0, w, h);
    Color bg = view.clearColor.clamped();
    gl_.ClearColor(bg.r, bg.g, bg.b, 1);
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    meshes_.draw(view, lighting_, textureLimit);
    particles_.draw(view, quality.particleShare);
    if (offscreen) target_.presentTo(windowWidth, windowHeight);
    gl_.Viewport(0, 0, windowWidth, windowHeight);
    stats_.meshDrawCalls = meshes_.drawCalls();
    stats_.particles = particles_.particlesDrawn();
    stats_.drawWidth = w;
    stats_.drawHeight = h;
}

}  // namespace st
