#pragma once
// The room service inside the game process, on loopback, so multiplayer works
// on one machine without a separate service. A second game process finds the
// port taken and simply connects to the first one's service.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace st {

class RoomServerHost;

class EmbeddedRoomService {
public:
    explicit EmbeddedRoomService(std::uint16_t port);
    ~EmbeddedRoomService();
    EmbeddedRoomService(const EmbeddedRoomService&) = delete;
    EmbeddedRoomService& operator=(const EmbeddedRoomService&) = delete;

    // False when the port is taken (another process serves it).
    bool start();
    bool running() const { return thread_.joinable(); }
    std::uint16_t port() const { return port_; }

private:
    std::uint16_t port_;
    std::unique_ptr<RoomServerHost> host_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace st
