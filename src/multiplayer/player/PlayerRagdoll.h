#pragma once
// The body a player leaves where it died or changed team. On the owner's
// client its camera shows the body until the player has a creature again
// (spawned by this body after a few seconds, or by the round's restart); on
// the other clients its camera is switched off at once.
#include "platform/engine/handle.h"
#include "platform/engine/component.h"

namespace st {

class Camera;
class GameObject;

class PlayerRagdoll : public Component {
public:
    static constexpr float kRespawnDelay = 3;
    static constexpr float kLifetime = 10;

    Ref<Camera> camera;

    void awake() override;
    void update() override;

    void RespawnAfter();
    void clearCamera();
    void Respawn();

private:
    Ref<GameObject> left_;  // the creature this body stands for, while it is still being removed
};

}  // namespace st
