#pragma once
// An explosion's area effect, shared by the spider's attack and the car
// explosions: "ApplyDamage" upwards from every collider in reach, falling from
// full at the centre to nothing at the rim, then a push on every loose body.
#include "platform/engine/math.h"

namespace st {

class Engine;

struct AreaExplosion {
    float radius = 2;
    float damage = 300;
    float power = 1200;
    float upwardsModifier = 3.0f;
    bool sendDamage = true;  // remote copies throw bodies but deal no damage
};

void explode(Engine& engine, Vec3 centre, const AreaExplosion& blast);

}  // namespace st
