#pragma once
// The kill volumes of the running level, as boxes.
//
// A file of its own: the world's kill volume and the room service's message
// that destroys an object carry the same name, so no file may see both.
#include <vector>

#include "platform/engine/bounds.h"

namespace st {

class Engine;

std::vector<Bounds> killZones(Engine& engine);

}  // namespace st
