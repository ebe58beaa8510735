#pragma once
// The room service over real UDP on loopback: the service on an ephemeral
// port with its own thread, and clients stepped by the test.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/enet_transport.h"
#include "roomservice/protocol/enet_link.h"
#include "roomservice/enet/enet_server_host.h"
#include "session_test.h"

namespace st::test {

inline double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

class UdpService {
public:
    explicit UdpService(HostSettings host = shortTimeouts(), ServerSettings service = {})
        : host_(host, service, [this](const std::string& line) {
              std::lock_guard<std::mutex> lock(linesMutex_);
              lines_.push_back(line);
          }) {
        std::string error;
        started_ = host_.start(error);
        EXPECT_TRUE(started_) << error;
        if (started_) thread_ = std::thread([this] { host_.run(stop_); });
    }
    ~UdpService() { stop(); }
    static HostSettings shortTimeouts() {
        HostSettings h;
        h.port = 0;
        h.maxClients = 32;
        h.silenceTimeoutMs = 1000;
        h.socketBufferBytes = 1 << 20;
        return h;
    }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::uint16_t port() const { return port_ ? port_ : (port_ = host_.port()); }
    // Only once stopped: the serving thread owns it until then.
    const RoomServer& server() { return host_.server(); }
    // The service's log so far.
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(linesMutex_);
        return lines_;
    }

private:
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
    RoomServerHost host_;
    bool started_ = false;
    mutable std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

inline RoomClientSettings udpClientSettings(double timeoutMs = 1000) {
    RoomClientSettings s;
    s.connectTimeoutMs = 2000;
    s.timeoutMs = timeoutMs;
    return s;
}

// A client whose every connection (the first and any rejoin) receives
// through `faults`, when given.
struct UdpClient {
    UdpClient(std::uint16_t port, const std::string& name, RoomClientSettings settings = udpClientSettings(),
              std::shared_ptr<LinkFaults> faults = {})
        : session(
              settings,
              [port, settings, faults] {
                  auto t = std::make_unique<EnetTransport>("127.0.0.1", port, settings.connectTimeoutMs, settings.timeoutMs);
                  t->setIncomingFaults(faults);
                  return t;
              },
              wallMs, events) {
        session.setPlayerName(name);
    }
    SessionRecorder events;
    RoomSession session;
};

// Steps the clients until `done` holds, for at most `ms`.
inline bool pumpUntil(std::vector<UdpClient*> clients, const std::function<bool()>& done, double ms = 3000) {
    double until = wallMs() + ms;
    while (wallMs() < until) {
        for (UdpClient* c : clients) c->session.update();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace st::test
