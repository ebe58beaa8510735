#pragma once
// The engine's surface textures on the graphics card as one array texture
// (layer n - 1 holds surface n), all at one size under the texture limit,
// with mipmaps, repeating. Made again when surfaces are defined or the limit
// changes; without any surface it holds one white layer.
#include <vector>

#include "platform/desktop/gl_api.h"

namespace st {

class SurfaceLibrary;

class SurfaceTextures {
public:
    static constexpr int kLayerSize = 256;

    explicit SurfaceTextures(const GlApi& gl) : gl_(gl) {}
    ~SurfaceTextures();
    SurfaceTextures(const SurfaceTextures&) = delete;
    SurfaceTextures& operator=(const SurfaceTextures&) = delete;

    // Brings the array up to date and binds it to the current texture unit.
    void bind(SurfaceLibrary* library, int textureLimit);
    // Metres one repeat of each surface covers, by surface number (entry 0 unused).
    const std::vector<float>& metres() const { return metres_; }

private:
    void upload(SurfaceLibrary* library, int textureLimit);

    const GlApi& gl_;
    GLuint id_ = 0;
    const SurfaceLibrary* library_ = nullptr;
    std::uint64_t version_ = ~0ull;
    int limit_ = -1;
    int layers_ = 0;
    std::vector<float> metres_;
};

}  // namespace st
