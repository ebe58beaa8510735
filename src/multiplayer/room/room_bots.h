#pragma once
// Bots the game can bring into its room for a lone player: they fill the
// room's free places and leave again as people arrive. The game installs
// them as a system of its engine; the pause menu offers them when they are
// there (bot clients and tests do without).
#include "platform/engine/engine_system.h"

namespace st {

class RoomBots : public EngineSystem {
public:
    // How many bots a press would bring into the room now.
    virtual int placesToFill() const = 0;
    virtual void fill() = 0;
};

}  // namespace st
