#pragma once
// How a room client reaches the service: in memory for tests, UDP for real.
#include <string>
#include <vector>

#include "platform/net/connection_state.h"
#include "roomservice/protocol/delivery.h"
#include "roomservice/protocol/wire.h"

namespace st {

struct TransportEvent {
    enum class Type { Connected, ConnectFailed, Disconnected, Packet };
    Type type = Type::Packet;
    Bytes data;
    ConnectFailure failure = ConnectFailure::Timeout;
    DisconnectCause cause = DisconnectCause::ConnectionLost;
};

class ClientTransport {
public:
    virtual ~ClientTransport() = default;
    // Starts connecting; the outcome arrives as an event. False if it cannot start.
    virtual bool connect() = 0;
    virtual void send(ByteSpan packet, Delivery delivery) = 0;
    // Closes after what was sent; a Disconnected event follows.
    virtual void disconnect() = 0;
    // Services the connection and appends what arrived.
    virtual void poll(std::vector<TransportEvent>& events) = 0;
    // Pushes out what was sent since the last poll.
    virtual void flush() {}
    virtual std::string address() const = 0;
};

}  // namespace st
