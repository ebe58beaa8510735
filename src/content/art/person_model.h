#pragma once
// Townspeople: a figure of head, body, arms and legs (each limb its own
// object, so `TownspersonRig` can swing it for the agent's idle, walk and
// run), in clothes drawn from a seed; and the knocked-down figure the
// ragdoll templates show, flat on its back with stars over its head.
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace st {

class Scene;
class GameObject;
class TownspersonAgent;

// Builds the figure under `parent` with its feet `feet` below the parent's
// origin; returns the figure's root.
GameObject& buildPersonFigure(Scene& s, GameObject& parent, bool male, std::uint32_t seed, float feet);
// A knocked-down townsperson, lying where it is placed.
GameObject& buildKnockedDownPerson(Scene& s, bool male);

// Swings the limbs of a figure for what its townsperson agent does.
class TownspersonRig : public Component {
public:
    Ref<GameObject> figure;
    void start() override;
    void lateUpdate() override;

private:
    TownspersonAgent* agent_ = nullptr;
    Ref<GameObject> armL_, armR_, legL_, legR_;
    float phase_ = 0;
};

// Turns its object about the vertical axis (the dizzy stars).
class Spin : public Component {
public:
    float degreesPerSecond = 180;
    void update() override;
};

}  // namespace st
