/*
 * Runs a room server on a thread of its own, from a successful start until destruction. That
 * thread uses host_ and stop_, so the destructor has to join it before the members go away.
 */
#include "platform/net/embedded_room_service.h"

#include "roomservice/enet/enet_server_host.h"

namespace st {

EmbeddedRoomService::EmbeddedRoomService(std::uint16_t port) : port_(port) {}

EmbeddedRoomService::~EmbeddedRoomService() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

bool EmbeddedRoomService::start() {
    // A second call leaves the running service as it is.
    if (thread_.joinable()) return true;
    HostSettings host;
    host.bindAddress = "127.0.0.1";
    host.port = port_;
    host.maxClients = 64;
    host.sockets = 1;  // a game's few players
    host.socketBufferBytes = 1 << 20;
    host_ = std::make_unique<RoomServerHost>(host, ServerSettings{});
    std::string error;
    if (!host_->start(error)) {
        host_.reset();
        return false;
    }
    // Read back before the thread starts, so port() gives the host's own value.
    port_ = host_->port();
    thread_ = std::thread([this] { host_->run(stop_); });
    return true;
}

}  // namespace st
