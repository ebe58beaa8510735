/*
 * Holds a name in the Unix socket namespace for each claimed UDP port: claim() drops what it held,
 * then binds a datagram socket to the name, and release() closes it, from the destructor too.
 */
#include "roomservice/enet/port_claim.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace st {

PortClaim::~PortClaim() { release(); }

bool PortClaim::claim(std::uint16_t port, std::string& error) {
    release();
    fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        error = std::string("cannot claim the port: ") + std::strerror(errno);
        return false;
    }
    // An abstract name: no file to leave behind, gone with the process.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string name = "spidertown-room-service-udp-" + std::to_string(port);
    // Byte 0 stays zero, which makes the name abstract. The length stops at the name's end, since
    // trailing zeros would count as part of it.
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        // Kept first, as closing the socket may change errno.
        int e = errno;
        release();
        error = e == EADDRINUSE ? "port " + std::to_string(port) + " is held by another room service"
                                : std::string("cannot claim the port: ") + std::strerror(e);
        return false;
    }
    return true;
}

void PortClaim::release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

}  // namespace st
