/*
 * Keeps an offscreen framebuffer with a colour and a depth renderbuffer, and rebuilds them when
 * the requested size or sample count differs from the stored one. A frame calls ensure(), then
 * bind(), draws, and ends with presentTo(), which copies the colour to the window. The GL objects
 * belong to this class, so its context must still be current when it is destroyed.
 */
#include "platform/desktop/render_target.h"

namespace st {

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
    if (colour_) gl_.DeleteRenderbuffers(1, &colour_);
    if (depth_) gl_.DeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
    samples_ = -1;
}

// The stored size and sample count are set only after the framebuffer proves complete. A refused
// attempt releases everything, so the next call tries again from nothing.
bool RenderTarget::ensure(int width, int height, int samples) {
    if (framebuffer_ && width == width_ && height == height_ && samples == samples_) return true;
    release();
    GLint maxSamples = 0;
    gl_.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (samples > maxSamples) samples = maxSamples;
    gl_.GenFramebuffers(1, &framebuffer_);
    gl_.GenRenderbuffers(1, &colour_);
    gl_.GenRenderbuffers(1, &depth_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, colour_);
    // Zero samples gives ordinary single-sampled storage, so one path serves both cases. Colour
    // and depth must use the same sample count or the framebuffer is incomplete.
    gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool ok = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        release();
        return false;
    }
    width_ = width;
    height_ = height;
    samples_ = samples;
    return true;
}

void RenderTarget::bind() const { gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

// Equal sizes copy pixel for pixel. A 960x540 buffer shown in a 1280x720 window is smoothed by
// linear filtering instead.
void RenderTarget::presentTo(int windowWidth, int windowHeight) const {
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A multisampled buffer resolves only at its own size, which is why the
    // quality levels that multisample draw at the full window size.
    gl_.BlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                        width_ == windowWidth && height_ == windowHeight ? GL_NEAREST : GL_LINEAR);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace st
