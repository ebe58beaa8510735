#pragma once
// The display's modes as the game lists them: no empty sizes, one entry per
// size (its highest refresh rate), smallest first.
#include <vector>

#include "platform/engine/screen.h"

namespace st {

std::vector<Resolution> tidyResolutions(std::vector<Resolution> modes);

}  // namespace st
