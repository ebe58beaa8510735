/*
 * Moves, ages and spawns particles. Each step first advances and removes the old ones, then adds
 * new ones at the given pose, so a newborn first moves in the following step.
 */
#include "platform/media/particle_cloud.h"

#include <algorithm>
#include <cmath>

namespace st {

// A xorshift generator. Its state must not be 0, or it would stay there; the constructor turns a 0
// seed into 1. The low 24 bits fit a float exactly, which keeps the result below 1.
float ParticleCloud::unit() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleCloud::spawn(const ParticleSettings& s, Vec3 origin, Quat rotation, Vec3 scale) {
    // At the limit the request is dropped, not queued.
    if (static_cast<int>(particles_.size()) >= s.maxParticles) return;
    float a = s.spread * kDegToRad * unit();
    float turn = 6.2831853f * unit();
    Vec3 local{std::sin(a) * std::cos(turn), std::cos(a), std::sin(a) * std::sin(turn)};
    Particle p;
    Vec3 offset{(unit() * 2 - 1) * s.spawnRadius, 0, (unit() * 2 - 1) * s.spawnRadius};
    p.position = origin + rotation * st::scale(offset, scale);
    p.velocity = rotation * local * (s.speed * (0.7f + 0.6f * unit()));
    p.life = s.lifetime * (0.8f + 0.4f * unit());
    p.size = s.size;
    particles_.push_back(p);
}

void ParticleCloud::step(const ParticleSettings& s, float dt, bool emitting, Vec3 origin, Quat rotation,
                         Vec3 scale) {
    // Clamped so a long step cannot reverse the motion: drag 3 with dt 0.5 gives 0, not -0.5.
    const float keep = s.drag > 0 ? std::max(0.0f, 1 - s.drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity * keep;
        p.velocity.y -= s.gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (!emitting || dt <= 0) return;
    // Carries fractions between steps: at rate 20 and dt 0.03 the first step owes 0.6 and spawns
    // none, the second reaches 1.2, spawns one and keeps 0.2.
    carry_ += s.rate * dt;
    while (carry_ >= 1) {
        carry_ -= 1;
        spawn(s, origin, rotation, scale);
    }
}

void ParticleCloud::emitBurst(const ParticleSettings& s, int count, Vec3 origin, Quat rotation, Vec3 scale) {
    for (int i = 0; i < count; ++i) spawn(s, origin, rotation, scale);
}

}  // namespace st
