#pragma once
// Pictures of the GUI and the widgets on the graphics card, uploaded on
// first use at the engine's texture limit (again when the limit changes).
// Each entry watches its texture, so a freed one is never mistaken for a new
// one at the same address; entries unused for a while are released.
#include <memory>
#include <unordered_map>

#include "platform/desktop/gl_api.h"
#include "platform/media/texture.h"

namespace st {

class GuiTextureCache {
public:
    static constexpr long kIdleFramesBeforeRelease = 600;

    explicit GuiTextureCache(const GlApi& gl) : gl_(gl) {}
    ~GuiTextureCache();
    GuiTextureCache(const GuiTextureCache&) = delete;
    GuiTextureCache& operator=(const GuiTextureCache&) = delete;

    GLuint get(const TexturePtr& texture, int textureLimit);
    void endFrame();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Texture> texture;
        GLuint id = 0;
        int limit = -1;
        long lastUsed = 0;
    };
    void upload(const Texture& texture, int limit, Entry& e);

    const GlApi& gl_;
    std::unordered_map<const Texture*, Entry> entries_;
    long frame_ = 0;
};

}  // namespace st
