#pragma once
// A player's health, on every copy of the player's networked object. Damage
// comes from dangerous trigger volumes (here only) or through the remote call
// "DoDamage" (on every copy). A death leaves a ragdoll on every client; the
// victim's client counts the death and removes the object, the killer's
// client counts the kill and its team's point and tells the kill feed. A team
// change leaves a ragdoll too.
//
// Two ways in that the game adds: a spider's attack lunge that runs into one
// of this copy's hit boxes, and a fall into a kill volume.
#include <optional>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/templates.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/rpc_binding.h"

namespace st {

class Camera;
class Collider;
class GameObject;
class Label;
class RoomMultiplayerMenu;

struct HitBoxes {
    Ref<Collider> box;
    float damage = 0;  // what a lunge into this box deals
};

class PlayerDamage : public NetworkBehaviour {
public:
    // What a fall into a kill volume deals: more than any health survives.
    static constexpr float kFallDamage = 2000;

    float hp = 100;
    TemplateRef ragdoll;
    Ref<Label> zivoty;
    std::vector<HitBoxes> hitBoxes;
    float currentHp = 0;
    std::optional<Quat> camRot;
    std::optional<Quat> camDefaultRotation;
    bool disableDamage = false;  // a team mate of the local player
    bool weKilled = false;
    Ref<RoomMultiplayerMenu> rmm;
    Ref<GameObject> networkObject;

    void awake() override;
    void update() override;
    void onTriggerEnter(Collider& other) override;

    void doDamageSingleplayer(float damage);
    void ApplyFallDamage(float damage);
    void TotalDamage(float damage);
    void DoDamage(float damage, RoomPlayer player, const RpcInfo& info);
    void SwapTeams();
    void DoSwapTeams();

    // A lunge that started at `attackStartedAt` (game time on this client)
    // ran into `struck`; each attack hurts a copy once, by the box it hit.
    void lungeHit(GameObject& struck, double attackStartedAt);

    // The damage a "DoDamage" call really deals: whole part, tenths, integer division.
    static float reducedDamage(float damage);

private:
    Routine DestroyPlayer(float delay);
    Routine doCameraShake();
    void takeDamage(float damage);
    void showHealth();
    GameObject* placeRagdoll();
    Camera* shakenCamera() const;
    void countDeath(const RoomPlayer& dealer);
    void countKill();

    std::optional<double> lastLungeAttack_;
};

}  // namespace st
