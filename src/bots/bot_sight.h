#pragma once
// What a bot player sees of its game in one frame: where its own spider is
// and where it faces, its food bar, what the pause menu offers, and the
// things worth going for (other players' spiders, houses, cars, food) and the
// kill volumes to keep out of. Only read from the screen's state, never
// written.
#include <string>
#include <vector>

#include "platform/engine/bounds.h"
#include "platform/engine/math.h"

namespace st {

class Engine;

struct SeenThing {
    enum class Kind { Player, Building, Car, Food, Snack };
    Kind kind = Kind::Building;
    std::string name;  // its object's name: the player's name for a spider
    Vec3 position;       // its centre
    float distance = 0;  // from the bot's spider to its nearest edge, on the ground; 0 inside it
};

struct BotSight {
    enum class Stage {
        Away,          // not in a room's level
        ChoosingSide,  // the pause menu offers the join or team buttons
        Paused,        // the pause menu is open over the bot's own spider
        Playing,       // the bot's spider is in play
        Waiting,       // no spider of its own: dead, respawning, the round is over
    };
    Stage stage = Stage::Away;
    std::string playerName;
    // ChoosingSide: the captions of the enabled join or team buttons.
    std::vector<std::string> sides;
    // Captions of the pause menu's resume and leave buttons, in the game's language.
    std::string resumeCaption, leaveCaption;
    bool pauseMenuOpen = false;
    bool roundOver = false;

    // Playing and Paused: the bot's own spider.
    Vec3 position;
    Vec3 forward{0, 0, 1};
    bool attacking = false;
    bool eating = false;  // starved: it sits at the bowl with its controls frozen
    float food = 1;       // the food bar, 0 to 1

    std::vector<SeenThing> things;
    std::vector<Bounds> killZones;  // boxes the spider must not enter
};

// Looks at the engine's active scene.
BotSight lookAround(Engine& engine);

}  // namespace st
