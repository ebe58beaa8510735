#pragma once
// Makes the player's spider work over the network: other players' copies
// switch off what only the owner needs, stop their controller and follow the
// owner's pose and its moving and attacking flags.
#include <optional>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/net/net_stream.h"
#include "platform/net/network_behaviour.h"

namespace st {

class Animator;
class GameObject;
class kozaskript;

class skriptnaMP : public NetworkBehaviour, public StreamObserver {
public:
    Ref<st::kozaskript> kozaskript;
    std::vector<Ref<GameObject>> obj;  // 0, 1, 2: switched off on other players' copies
    Ref<Animator> anim;
    Ref<GameObject> player;  // the moving part whose pose is streamed
    Vec3 position{};         // where it was made, until the owner's first update
    std::optional<Quat> rotation;
    float smoothing = 10;

    void awake() override;
    void onStreamStep(NetStream& stream) override;

private:
    Routine UpdateData();

    bool heardFromOwner_ = false;
};

}  // namespace st
