/*
 * Hands out a GL texture name for a picture. get() uploads when the entry is new, its picture has
 * gone or the limit differs, then stamps it with the current frame; endFrame() advances the frame
 * count and deletes stale entries. Idleness is counted in calls of endFrame(), so it has to run
 * once per frame.
 */
#include "platform/desktop/gui_texture_cache.h"

#include "platform/desktop/texture_limit.h"

namespace st {

GuiTextureCache::~GuiTextureCache() {
    for (auto& [key, e] : entries_)
        if (e.id) gl_.DeleteTextures(1, &e.id);
}

GLuint GuiTextureCache::get(const TexturePtr& texture, int limit) {
    if (!texture) return 0;
    Entry& e = entries_[texture.get()];
    bool sameTexture = !e.texture.expired() && e.texture.lock() == texture;
    if (!sameTexture || e.limit != limit) {
        e.texture = texture;
        upload(*texture, limit, e);
    }
    e.lastUsed = frame_;
    return e.id;
}

void GuiTextureCache::upload(const Texture& texture, int limit, Entry& e) {
    LimitedPixels px = applyTextureLimit(texture, limit);
    if (!e.id) gl_.GenTextures(1, &e.id);
    gl_.BindTexture(GL_TEXTURE_2D, e.id);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, px.width, px.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.limit = limit;
}

void GuiTextureCache::endFrame() {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // An entry last used at count 10 survives at 610, where the difference is exactly 600, and
        // goes at 611.
        if (e.texture.expired() || frame_ - e.lastUsed > kIdleFramesBeforeRelease) {
            if (e.id) gl_.DeleteTextures(1, &e.id);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace st
