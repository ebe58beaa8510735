#pragma once
// A room client's connection over UDP (ENet): its own host with one peer.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/client_transport.h"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace st {

class LinkFaults;

// The connection is lost once nothing was heard from the service for
// `timeoutMs`; a lossy link alone does not end it.
class EnetTransport : public ClientTransport {
public:
    EnetTransport(std::string host, std::uint16_t port, double connectTimeoutMs, double timeoutMs);
    ~EnetTransport() override;

    bool connect() override;
    void send(ByteSpan packet, Delivery delivery) override;
    void disconnect() override;
    void poll(std::vector<TransportEvent>& events) override;
    void flush() override;
    std::string address() const override { return host_ + ":" + std::to_string(port_); }

    // ENet's own smoothed round trip, in whole milliseconds.
    std::uint32_t enetRoundTripMs() const;
    // For tests: what this connection receives goes through these.
    void setIncomingFaults(std::shared_ptr<LinkFaults> faults) { faults_ = std::move(faults); }

private:
    void close();
    static double nowMs();

    std::string host_;
    std::uint16_t port_;
    double connectTimeoutMs_, timeoutMs_;
    ENetHost* enet_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
    bool disconnecting_ = false;
    double deadlineMs_ = 0;
    std::uint32_t lastPacket_ = 0;  // ENet time
    std::shared_ptr<LinkFaults> faults_;
};

}  // namespace st
