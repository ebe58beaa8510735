/*
 * Builds a one-colour texture, leaving rgba empty so that `solid` applies, and raises a width or
 * height below 1 to 1.
 */
#include "platform/media/texture.h"

namespace st {

std::shared_ptr<const Texture> Texture::makeSolid(std::string name, Color colour, int width, int height) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = width > 0 ? width : 1;
    t->height = height > 0 ? height : 1;
    t->solid = colour;
    return t;
}

}  // namespace st
