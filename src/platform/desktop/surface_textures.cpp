/*
 * Keeps one GL array texture in step with a surface library. bind compares the library, its
 * version and the limit with those recorded at the last upload, and rebuilds the whole array if
 * one differs. upload also fills the metres table, so read that after bind. The GL table is held
 * by reference and must outlive this object, whose destructor still calls it.
 */
#include "platform/desktop/surface_textures.h"

#include <algorithm>

#include "platform/desktop/texture_limit.h"
#include "platform/media/surface_library.h"

namespace st {

namespace {

// Nearest-pixel resampling to the layer size (surfaces are made at it; this
// only guards against one that is not).
std::vector<std::uint8_t> resized(const LimitedPixels& px, int size) {
    if (px.width == size && px.height == size) return px.rgba;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer scaling stays inside the source: going from 64 to 256 pixels, x = 255 reads
            // column 255 * 64 / 256 = 63.
            int sx = x * px.width / size, sy = y * px.height / size;
            std::copy_n(&px.rgba[(static_cast<std::size_t>(sy) * px.width + sx) * 4], 4,
                        &out[(static_cast<std::size_t>(y) * size + x) * 4]);
        }
    return out;
}

}  // namespace

SurfaceTextures::~SurfaceTextures() {
    if (id_) gl_.DeleteTextures(1, &id_);
}

void SurfaceTextures::bind(SurfaceLibrary* library, int textureLimit) {
    // The id check forces the first upload, even when there is no library.
    if (!id_ || library != library_ || textureLimit != limit_ || (library && library->version() != version_))
        upload(library, textureLimit);
    gl_.BindTexture(GL_TEXTURE_2D_ARRAY, id_);
}

void SurfaceTextures::upload(SurfaceLibrary* library, int textureLimit) {
    if (!id_) gl_.GenTextures(1, &id_);
    library_ = library;
    limit_ = textureLimit;
    version_ = library ? library->version() : 0;
    // Entry 0 of the list is not a surface, so it gets no layer.
    const int count = library ? static_cast<int>(library->surfaces().size()) - 1 : 0;
    layers_ = std::max(1, count);
    const int size = limitedSize(kLayerSize, textureLimit);
    // Entries without a surface stay 1, which keeps a division by them harmless.
    metres_.assign(SurfaceLibrary::kMaxSurfaces, 1.0f);

    gl_.BindTexture(GL_TEXTURE_2D_ARRAY, id_);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Null data only reserves the storage; the loop below fills it layer by layer.
    gl_.TexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, layers_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    std::vector<std::uint8_t> white(static_cast<std::size_t>(size) * size * 4, 255);
    for (int layer = 0; layer < layers_; ++layer) {
        const std::uint8_t number = static_cast<std::uint8_t>(layer + 1);
        TexturePtr picture = layer < count ? library->picture(number) : nullptr;
        // A surface without a picture stays white, which leaves the mesh colour unchanged when the
        // shader multiplies the two.
        std::vector<std::uint8_t> pixels = white;
        if (picture) pixels = resized(applyTextureLimit(*picture, textureLimit), size);
        if (layer < count) metres_[number] = library->surfaces()[number].metres;
        gl_.TexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                          pixels.data());
    }
    // Has to follow the loop, because the smaller levels are computed from the full-size layers.
    gl_.GenerateMipmap(GL_TEXTURE_2D_ARRAY);
    gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_.TexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace st
