#pragma once
// Pictures of maps as a player first sees them in a room, through the room
// camera: each map's town and playground built from its layout in an engine
// of their own (no spiders, no room), drawn in software. The surface
// pictures come from the game's engine when it has them, so they are
// painted once for the pictures and the game alike.
#include <string>
#include <vector>

#include "content/level_layout.h"
#include "platform/media/texture.h"

namespace st {

class Engine;

// One picture per level, named "preview " and the level's title.
std::vector<TexturePtr> renderMapPreviews(Engine& game, const std::vector<LevelLayout>& levels, int width,
                                          int height);

}  // namespace st
