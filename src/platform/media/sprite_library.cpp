/*
 * Stores each sprite as a border and a function that makes its picture, which find runs when no
 * picture is kept.
 */
#include "platform/media/sprite_library.h"

#include "platform/engine/engine.h"

namespace st {

void SpriteLibrary::define(const std::string& name, SpriteBorder border, std::function<TexturePtr()> make) {
    Entry& e = sprites_[name];
    e.border = border;
    e.make = std::move(make);
    // Redefining a name drops its old picture, so the next find uses the new function.
    e.picture = nullptr;
}

SpriteLibrary::Sprite SpriteLibrary::find(const std::string& name) {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) return {};
    Entry& e = it->second;
    // A null result is not remembered; the next find tries again.
    if (!e.picture && e.make) e.picture = e.make();
    return {e.picture, e.border};
}

SpriteLibrary& spritesOf(Engine& engine) {
    if (SpriteLibrary* s = engine.findSystem<SpriteLibrary>()) return *s;
    return engine.addSystem(std::make_unique<SpriteLibrary>());
}

}  // namespace st
