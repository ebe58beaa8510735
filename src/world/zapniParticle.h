#pragma once
// Plays its object's particle effect while the player is inside the trigger volume.
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class ParticleSystem;

class zapniParticle : public Component {
public:
    std::string hitTag = "PlayerNinja";
    Ref<ParticleSystem> Particle;

    void awake() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    void ParticleStop();
};

}  // namespace st
