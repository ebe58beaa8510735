#pragma once
// Removes its object 50 s after the object's first frame: alone in
// single-player play, through the room manager for every client in a room
// (where only the creator's client asks).
#include "platform/net/network_behaviour.h"

namespace st {

class destroyMP : public NetworkBehaviour {
public:
    static constexpr float kLifetime = 50;

    void start() override;
    void konec();
};

}  // namespace st
