#pragma once
// What a bot player sees of its game in one frame: where its own spider is
// and where it faces, its food bar, what the pause menu offers, and the
// things worth going for (other players' spiders, houses, cars, food) and the
// kill volumes to keep out of. Only read from the screen's state, never
// written.
#include <string>
#include <vector>

#include "platform/engine/bounds.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace st {

class Collider;
class Destrukce_domu;
class DrawPlayerName;
class Engine;
class GameObject;
class explozeAuta;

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

// A bot's eyes: each look reads the game as it is, but the town (houses,
// cars, food, kill volumes) is looked over in full only a few times a second,
// as a player glances round; what was found is followed every frame.
class BotEyes {
public:
    BotSight look(Engine& engine);

private:
    // A thing the last survey found.
    struct Known {
        SeenThing::Kind kind = SeenThing::Kind::Building;
        Ref<GameObject> object;        // for a spider: the part that moves
        Ref<GameObject> root;          // for a spider: its player's object, named after the player
        Ref<Collider> volume;          // what touching it means; none: its centre
        Ref<Destrukce_domu> house;     // a falling house is as good as gone
        Ref<explozeAuta> car;          // and so is a car that blew up
        Ref<DrawPlayerName> nameTag;   // shown over team mates only
    };
    void survey(Engine& engine);

    std::vector<Known> town_;
    std::vector<Bounds> killZones_;
    double nextSurvey_ = -1;
    const void* surveyedScene_ = nullptr;
};

// A look with fresh eyes.
BotSight lookAround(Engine& engine);

}  // namespace st
