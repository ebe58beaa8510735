#pragma once
// Sends the spider's running score total to the owner's "Kills": the total
// replaces whatever the property held.
#include <cstdint>

#include "platform/net/network_behaviour.h"
#include "platform/net/rpc_binding.h"

namespace st {

class prenosinfa2 : public NetworkBehaviour {
public:
    void awake() override;

    // Called with the spider's total whenever a combo closes in a room.
    void prenos(std::int32_t skore);
    void doSkore(std::int32_t skore, RoomPlayer player, const RpcInfo& info);
};

}  // namespace st
