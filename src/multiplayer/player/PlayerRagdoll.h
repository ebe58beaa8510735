#pragma once
// The body a player leaves where it died or changed team. On the owner's
// client its camera shows the body until the player is spawned again for
// their team; on the other clients its camera is switched off at once.
#include "platform/engine/handle.h"
#include "platform/engine/component.h"

namespace st {

class Camera;

class PlayerRagdoll : public Component {
public:
    static constexpr float kRespawnDelay = 3;
    static constexpr float kLifetime = 10;

    Ref<Camera> camera;

    void awake() override;

    void RespawnAfter();
    void clearCamera();
    void Respawn();
};

}  // namespace st
