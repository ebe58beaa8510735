#pragma once
// The game's sprite set: pictures the widgets and the GUI name ("Button Red
// A", "Panel"), each with the border (in pixels of the picture) that a
// renderer keeps unstretched when it draws the sprite at another size.
// Pictures are made on first use, so headless runs never pay for them.
#include <functional>
#include <map>
#include <string>

#include "platform/engine/engine_system.h"
#include "platform/media/texture.h"

namespace st {

class Engine;

struct SpriteBorder {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class SpriteLibrary : public EngineSystem {
public:
    struct Sprite {
        TexturePtr picture;
        SpriteBorder border;
    };

    void define(const std::string& name, SpriteBorder border, std::function<TexturePtr()> make);
    bool has(const std::string& name) const { return sprites_.count(name) > 0; }
    // The sprite of that name, its picture made on the first call; null picture when unknown.
    Sprite find(const std::string& name);

private:
    struct Entry {
        SpriteBorder border;
        std::function<TexturePtr()> make;
        TexturePtr picture;
    };
    std::map<std::string, Entry> sprites_;
};

SpriteLibrary& spritesOf(Engine& engine);

}  // namespace st
