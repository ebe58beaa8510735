#pragma once
// Small touches that make things sit in the world: a soft round shadow on
// the ground under everything that moves, the fountain's spray, and the
// particle effects of explosions, dust, splashes and sparks.
#include "platform/engine/component.h"
#include "platform/media/particle_cloud.h"

namespace st {

class Scene;
class GameObject;

// Keeps its object flat on the ground (y = `ground`) under its parent,
// smaller and fainter the higher the parent is.
class BlobShadow : public Component {
public:
    float ground = 0;
    float radius = 0.5f;
    void lateUpdate() override;
};

// Emits for `seconds` from its first frame, then lets its particles die out.
class BurstEffect : public Component {
public:
    float seconds = 0.2f;
    void start() override;
};

// Smoke that outlives the blast that made it: a blast's copy goes after half
// a second, so on its first frame it puts a smoke object of its own where it
// stands, which puffs for `puffSeconds` and goes when its last wisp has faded.
class LingeringSmoke : public Component {
public:
    ParticleSettings look;
    float puffSeconds = 0.3f;
    void start() override;
};

// A shadow of `radius` under `parent`, whose origin stands `height` above the ground.
GameObject& addBlobShadow(Scene& s, GameObject& parent, float height, float radius);
void addFountainSpray(Scene& s, GameObject& fountain);
// A one-off effect object: a burst of `look`, removed after `lasts` seconds.
GameObject& makeBurst(Scene& s, const char* name, const ParticleSettings& look, float burstSeconds, int lasts);

// The looks of the effects, as particle settings.
ParticleSettings explosionFire();
ParticleSettings explosionSmoke();
ParticleSettings buildingDust();
ParticleSettings waterSplash();
ParticleSettings sparks();

}  // namespace st
