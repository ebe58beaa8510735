#pragma once
// A picture of a map as a player first sees it in a room, through the room
// camera: the map's town and playground built from its layout in an engine
// of their own (no spiders, no room), drawn in software.
#include <string>

#include "content/level_layout.h"
#include "platform/media/texture.h"

namespace st {

TexturePtr renderMapPreview(const LevelLayout& level, const std::string& name, int width, int height);

}  // namespace st
