#pragma once
// One room service per UDP port. The service's I/O threads share their port
// (SO_REUSEPORT), and the kernel would let a second service of the same
// user join them and take part of the clients; a claim on a name tied to
// the port, held for the life of the service, keeps the sharing to our own
// threads. The name lives in the network namespace, as the port does.
#include <cstdint>
#include <string>

namespace st {

class PortClaim {
public:
    PortClaim() = default;
    ~PortClaim();
    PortClaim(const PortClaim&) = delete;
    PortClaim& operator=(const PortClaim&) = delete;

    // False with a reason when another service holds the port.
    bool claim(std::uint16_t port, std::string& error);
    void release();

private:
    int fd_ = -1;
};

}  // namespace st
