#pragma once
// A picture from the game's sprite set, by name ("Button Red A"), tinted by
// its colour. Without a name it is a plain coloured panel.
#include <string>

#include "platform/media/color.h"
#include "platform/media/texture.h"
#include "platform/ui/widget.h"

namespace st {

class Sprite : public Widget {
public:
    Sprite() = default;
    explicit Sprite(std::string name, Color c = Color::white()) : spriteName(std::move(name)), color(c) {}

    std::string spriteName;
    Color color = Color::white();
    // A picture made by the game, drawn instead of the named one when set.
    TexturePtr picture;

    const char* kind() const override { return "sprite"; }
    std::string text() const override { return spriteName; }
    void draw(WidgetPainter& p, const Rect& r) const override {
        if (picture)
            p.picture(r, picture, color);
        else
            p.sprite(r, spriteName, color);
    }
};

}  // namespace st
