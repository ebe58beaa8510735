/*
 * Binds an IPv4 socket to loopback with port 0, so the kernel picks the number, and reads it back
 * with getsockname.
 */
#include "loopback_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace st::test {

int boundLoopbackSocket(int type, std::uint16_t& port) {
    port = 0;
    const int sock = socket(AF_INET, type, 0);
    if (sock < 0) return -1;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    if (bind(sock, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
        getsockname(sock, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
        close(sock);
        return -1;
    }
    port = ntohs(at.sin_port);
    return sock;
}

// A failed bind leaves port at 0, which then serves as the result without a separate error check.
std::uint16_t freeLoopbackPort(int type) {
    std::uint16_t port = 0;
    const int sock = boundLoopbackSocket(type, port);
    if (sock >= 0) close(sock);
    return port;
}

}  // namespace st::test
