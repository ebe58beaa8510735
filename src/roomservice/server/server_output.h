#pragma once
// What the service core needs from a transport. A transport must not call back
// into the core from inside these.
#include <cstdint>

#include "roomservice/protocol/delivery.h"
#include "roomservice/protocol/wire.h"

namespace st {

using ClientId = std::uint32_t;

class ServerOutput {
public:
    virtual ~ServerOutput() = default;
    virtual void send(ClientId client, ByteSpan packet, Delivery delivery) = 0;
    // Closes the connection after what was sent so far.
    virtual void disconnect(ClientId client) = 0;
};

}  // namespace st
