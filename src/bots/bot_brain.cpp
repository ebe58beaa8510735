#include "bots/bot_brain.h"

#include <algorithm>
#include <cmath>

namespace st {

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kFullTurnAngle = 30;      // degrees off at which the stick is turned all the way
constexpr float kTurnInPlaceAngle = 90;   // further off than this it slows down to turn
constexpr float kNearTarget = 12;         // nearer, it slows down to turn from less off
constexpr float kTurningPace = 0.2f;
constexpr float kAimAtPlayer = 15;        // degrees: a lunge at a spider must be well aimed
constexpr float kAimAtTown = 35;          // houses and cars are wide
constexpr float kLungeAtPlayer = 9;       // a lunge carries a spider this far and more
constexpr float kRunUpDistance = 4;       // but it must start clear of the other spider
constexpr float kTreatRange = 8;          // food this near is taken on the way
constexpr float kKeepTargetShare = 0.6f;  // a new target of the same kind must be this much nearer
constexpr float kLookAhead = 6;           // how far ahead it watches for kill volumes
constexpr float kLungeLength = 15;        // no lunge that would end in a kill volume
constexpr float kZoneMargin = 2;
constexpr double kStuckCheckSeconds = 1.5;
constexpr float kStuckDistance = 1;
constexpr double kLooseSeconds = 1;

// Which kind of thing matters most right now: lower first.
enum class Want { Food, Player, Treat, Town, None };

Want wantOf(const SeenThing& t, bool hungry) {
    switch (t.kind) {
        case SeenThing::Kind::Snack:
        case SeenThing::Kind::Food: return hungry ? Want::Food : Want::Treat;
        case SeenThing::Kind::Player: return Want::Player;
        case SeenThing::Kind::Building:
        case SeenThing::Kind::Car: return Want::Town;
    }
    return Want::None;
}

// Signed degrees from the spider's facing to the target, on the ground: positive to the right.
float angleTo(const BotSight& sight, Vec3 target) {
    const Vec3 f = sight.forward;
    const float dx = target.x - sight.position.x, dz = target.z - sight.position.z;
    const float ahead = dx * f.x + dz * f.z;
    const float sideways = dx * f.z - dz * f.x;
    return std::atan2(sideways, ahead) * kDegrees;
}

// The kill volume (with a margin) that holds p, if any.
const Bounds* zoneAt(const BotSight& sight, Vec3 p) {
    for (const Bounds& zone : sight.killZones) {
        Bounds wider = zone;
        wider.extents += Vec3{kZoneMargin, kZoneMargin, kZoneMargin};
        if (wider.contains(p)) return &zone;
    }
    return nullptr;
}

Vec3 aheadOf(const BotSight& sight, float distance) {
    Vec3 flat{sight.forward.x, 0, sight.forward.z};
    return sight.position + flat.normalized() * distance;
}

}  // namespace

BotTemper BotTemper::drawn(Random& random) {
    BotTemper t;
    t.huntRange = random.range(25.0f, 60.0f);
    t.hungerLine = random.range(0.15f, 0.35f);
    t.strikeRange = random.range(1.0f, 4.0f);
    t.chooseDelay = random.range(0.5f, 2.5f);
    return t;
}

BotBrain::BotBrain(std::uint64_t seed) : random_(seed), temper_(BotTemper::drawn(random_)) {}

BotOrders BotBrain::decide(const BotSight& sight, double now) {
    if (sight.stage != BotSight::Stage::ChoosingSide) sidesSeenAt_.reset();
    // The round is decided: what it did now would reach some players before
    // they leave and not others.
    if (sight.roundOver) {
        target_.reset();
        return {};
    }
    switch (sight.stage) {
        case BotSight::Stage::ChoosingSide: return chooseSide(sight, now);
        case BotSight::Stage::Paused: return BotOrders{.tap = sight.resumeCaption};
        case BotSight::Stage::Playing: return play(sight, now);
        case BotSight::Stage::Away:
        case BotSight::Stage::Waiting: break;
    }
    target_.reset();
    return {};
}

// A look at the menu first, as a person takes; then one of the offered buttons.
BotOrders BotBrain::chooseSide(const BotSight& sight, double now) {
    if (!sidesSeenAt_) sidesSeenAt_ = now;
    if (now - *sidesSeenAt_ < temper_.chooseDelay) return {};
    sidesSeenAt_.reset();
    return BotOrders{.tap = sight.sides[random_.range(0, static_cast<int>(sight.sides.size()))]};
}

std::optional<SeenThing> BotBrain::pickTarget(const BotSight& sight) const {
    const bool hungry = sight.food < temper_.hungerLine;
    auto rank = [&](const SeenThing& t) {
        Want w = wantOf(t, hungry);
        if (w == Want::Player && t.distance > temper_.huntRange) w = Want::None;
        if (w == Want::Treat && t.distance > kTreatRange) w = Want::None;
        return w;
    };
    const SeenThing* best = nullptr;
    for (const SeenThing& t : sight.things) {
        if (rank(t) == Want::None) continue;
        if (!best || rank(t) < rank(*best) || (rank(t) == rank(*best) && t.distance < best->distance)) best = &t;
    }
    if (!best) return std::nullopt;
    // Stay with what it was going for unless something of the same kind is much nearer.
    if (target_) {
        for (const SeenThing& t : sight.things)
            if (t.name == target_->name && t.kind == target_->kind && rank(t) == rank(*best) &&
                best->distance >= kKeepTargetShare * t.distance)
                return t;
    }
    return *best;
}

// Pushing on without getting anywhere: a wall or a house is in the way.
bool BotBrain::stuck(const BotSight& sight, double now) {
    if (lastPlaceAt_ < 0 || now - lastPlaceAt_ >= kStuckCheckSeconds) {
        const bool moved = lastPlaceAt_ < 0 || distance(sight.position, lastPlace_) >= kStuckDistance;
        lastPlace_ = sight.position;
        lastPlaceAt_ = now;
        if (!moved) {
            looseUntil_ = now + kLooseSeconds;
            looseTurn_ = random_.range(0, 2) == 0 ? -1.0f : 1.0f;
        }
    }
    return now < looseUntil_;
}

BotOrders BotBrain::play(const BotSight& sight, double now) {
    if (sight.eating) return {};
    BotOrders orders;
    orders.forward = 1;
    target_ = pickTarget(sight);

    if (const Bounds* zone = zoneAt(sight, aheadOf(sight, kLookAhead))) {
        // Turn away from the kill volume ahead, slowly.
        orders.turn = angleTo(sight, zone->center) > 0 ? -1.0f : 1.0f;
        orders.forward = 0.3f;
        return orders;
    }
    if (stuck(sight, now)) {
        orders.turn = looseTurn_;
        return orders;
    }
    if (!target_) {
        if (now >= wanderUntil_) {
            wanderUntil_ = now + random_.range(2.0f, 5.0f);
            wanderTurn_ = random_.range(-0.5f, 0.5f);
        }
        orders.turn = wanderTurn_;
        return orders;
    }

    const float angle = angleTo(sight, target_->position);
    orders.turn = std::clamp(angle / kFullTurnAngle, -1.0f, 1.0f);
    // Slow down to turn: at full speed its circle is wider than a spider it chases.
    const bool near = target_->distance < kNearTarget;
    if (std::fabs(angle) > (near ? kFullTurnAngle : kTurnInPlaceAngle)) orders.forward = kTurningPace;
    const bool atPlayer = target_->kind == SeenThing::Kind::Player;
    // Pressed against another spider a lunge meets nothing new: back off first.
    if (atPlayer && target_->distance < kRunUpDistance) {
        orders.forward = -1;
        return orders;
    }
    const bool atTown = target_->kind == SeenThing::Kind::Building || target_->kind == SeenThing::Kind::Car;
    const bool inReach = atPlayer ? target_->distance < kLungeAtPlayer && std::fabs(angle) < kAimAtPlayer
                                  : atTown && target_->distance < temper_.strikeRange && std::fabs(angle) < kAimAtTown;
    orders.attack = inReach && !sight.attacking && !zoneAt(sight, aheadOf(sight, kLungeLength));
    return orders;
}

}  // namespace st
