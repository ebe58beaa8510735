#pragma once
// The small mind of a bot player: from what it sees it decides how to hold
// the stick, when to lunge and which button of the pause menu to tap. It
// picks a side in the pause menu, goes for food when its bar runs low, hunts
// other players' spiders that come near, and otherwise wrecks the nearest
// house or car, keeping out of kill volumes and working itself loose when it
// is stuck; once the round is over it lets go of the controls. Its only
// randomness is its own generator, so what it does depends on its seed and
// what it sees, never on the game's draws.
#include <cstdint>
#include <optional>
#include <string>

#include "bots/bot_sight.h"
#include "platform/engine/random.h"

namespace st {

// What the bot does with the controls this frame.
struct BotOrders {
    float forward = 0;  // the stick, -1..1
    float turn = 0;
    bool attack = false;
    std::string tap;  // a button to tap, by its caption
};

// How a bot plays, drawn from its seed.
struct BotTemper {
    float huntRange = 40;      // other players nearer than this are chased
    float hungerLine = 0.25f;  // food bar share below which it goes to eat
    float strikeRange = 3;     // lunges at houses and cars this close
    float chooseDelay = 1;     // seconds it looks at the pause menu before tapping

    static BotTemper drawn(Random& random);
};

class BotBrain {
public:
    explicit BotBrain(std::uint64_t seed);
    // For games that want every bot after the others' spiders (load and kill tests).
    void huntEverywhere() { temper_.huntRange = 1e9f; }
    const BotTemper& temper() const { return temper_; }

    // `now` in seconds of the bot's game time.
    BotOrders decide(const BotSight& sight, double now);
    // What the bot is going for, if anything.
    const std::optional<SeenThing>& target() const { return target_; }

private:
    BotOrders chooseSide(const BotSight& sight, double now);
    BotOrders play(const BotSight& sight, double now);
    std::optional<SeenThing> pickTarget(const BotSight& sight) const;
    bool stuck(const BotSight& sight, double now);

    Random random_;
    BotTemper temper_;
    std::optional<SeenThing> target_;
    std::optional<double> sidesSeenAt_;
    // Working loose: turning one way until then.
    double looseUntil_ = -1;
    float looseTurn_ = 1;
    Vec3 lastPlace_;
    double lastPlaceAt_ = -1;
    double wanderUntil_ = -1;
    float wanderTurn_ = 0;
};

}  // namespace st
