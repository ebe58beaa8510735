#pragma once
// The eight spider species, each with its own build (body, abdomen, eyes,
// fangs), colours, markings, hair and size, and eight jointed legs as their
// own objects, so `SpiderGait` can walk them at the spider's speed, raise
// them for the attack and curl them up in the ragdoll. The same model serves
// the level, the menu's turntable and the multiplayer players.
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace st {

class Scene;
class GameObject;
class kozaskript;

// Builds species `index` (0..7, the menu's order; others wrap) under
// `parent`, its feet `ground` below the parent's origin. Returns the model's
// root, named "Model", holding "Body" and "Leg0".."Leg7" (each with its "Shin").
GameObject& buildSpiderModel(Scene& s, GameObject& parent, int index, float ground);
// A dead spider of species `index` on its back, legs curled, under `parent`
// whose origin is on the ground.
GameObject& buildSpiderRagdoll(Scene& s, GameObject& parent, int index);
// How much bigger than the first species it is drawn.
float spiderScale(int index);

// Walks a spider model's legs: a stepping gait whose pace follows how fast
// its object moves, the front legs raised and the body reared while the
// creature attacks, a slow breath while it stands.
class SpiderGait : public Component {
public:
    Ref<GameObject> model;
    float stride = 0.9f;  // metres a leg covers in one step cycle, at the first species' size

    void start() override;
    void lateUpdate() override;

    float speed() const { return speed_; }
    bool attacking() const { return attacking_; }

private:
    struct Leg {
        Ref<GameObject> hip, shin;
        Quat hipRest, shinRest;
        int side = 1;  // +1 right, -1 left
        int pair = 0;  // 0 front .. 3 back
    };
    std::vector<Leg> legs_;
    Ref<GameObject> body_;
    Quat bodyRest_;
    Vec3 bodyRestPosition_;
    kozaskript* creature_ = nullptr;
    Vec3 last_;
    bool started_ = false;
    float speed_ = 0, phase_ = 0, breath_ = 0, rear_ = 0;
    bool attacking_ = false;
};

}  // namespace st
