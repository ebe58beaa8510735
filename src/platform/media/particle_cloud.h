#pragma once
// The particles of one effect, simulated on the CPU in world space: spawned
// at the effect's position with a random velocity in a cone around its up
// axis, pulled by gravity, fading over their life. Uses its own small random
// source, so effects never shift the game's draws.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/engine/math.h"
#include "platform/media/color.h"

namespace st {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float life = 1;
    float size = 0.2f;
};

struct ParticleSettings {
    float rate = 20;     // particles per second while emitting
    float lifetime = 1;  // seconds
    float speed = 2;     // units per second at birth
    float spread = 30;   // cone half-angle in degrees around the up axis
    float size = 0.2f;
    float gravity = 0;      // units per second squared, downwards
    float spawnRadius = 0;  // particles start within this radius (scaled by the object's scale)
    int maxParticles = 200;
    Color color = Color::white();
    // How a particle looks at the end of its life (fading out on the way, as
    // always): its colour, and its size as a multiple of the size at birth.
    std::optional<Color> endColor;
    float growth = 1;
    float drag = 0;         // share of the speed lost per second
    bool additive = false;  // glows: adds its light to what is behind it
};

class ParticleCloud {
public:
    explicit ParticleCloud(std::uint32_t seed = 1) : seed_(seed ? seed : 1) {}

    // Ages and moves the particles; spawns new ones when `emitting`.
    void step(const ParticleSettings& s, float dt, bool emitting, Vec3 origin, Quat rotation, Vec3 scale);
    void emitBurst(const ParticleSettings& s, int count, Vec3 origin, Quat rotation, Vec3 scale);
    void clear() { particles_.clear(); }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    float unit();  // uniform in [0, 1)
    void spawn(const ParticleSettings& s, Vec3 origin, Quat rotation, Vec3 scale);

    std::uint32_t seed_;
    float carry_ = 0;  // fractional particles owed to the next step
    std::vector<Particle> particles_;
};

}  // namespace st
