#pragma once
// A colour + depth buffer the scene is drawn into when the quality level
// asks for fewer pixels or multisampling; it is then copied (scaled or
// resolved) onto the window.
#include "platform/desktop/gl_api.h"

namespace st {

class RenderTarget {
public:
    explicit RenderTarget(const GlApi& gl) : gl_(gl) {}
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Makes the buffers fit; false when the driver refuses them.
    bool ensure(int width, int height, int samples);
    void bind() const;
    // Copies onto the window's buffer, stretched to its size.
    void presentTo(int windowWidth, int windowHeight) const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    const GlApi& gl_;
    GLuint framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0, samples_ = -1;
};

}  // namespace st
