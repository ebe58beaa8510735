#pragma once
// The maker's six other games, in the order of the promotion panels: their
// names, one line about each, their store identifiers (build settings) and a
// picture of each painted by our own code.
#include <string>
#include <vector>

#include "platform/media/texture.h"

namespace st {

struct SiblingGame {
    std::string name;
    std::string line;
    std::string storeId;
};

inline constexpr int kSiblingGameCount = 6;

const std::vector<SiblingGame>& siblingGames();
// The game's picture, 16:9, `width` pixels wide; index 0..5.
TexturePtr siblingPicture(int index, int width = 384);

}  // namespace st
