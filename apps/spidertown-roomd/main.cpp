// spidertown-roomd: the room service over UDP.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>

#include "roomservice/enet/enet_server_host.h"

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void onSignal(int) { stopRequested = true; }

void logLine(const std::string& text) {
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::cout << stamp << ' ' << text << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    st::HostSettings host;
    st::ServerSettings service;
    // A thousand rooms of four at 10 Hz keep one ENet thread busy: spread the traffic.
    host.ioThreads = 4;
    double statsSeconds = 10;

    CLI::App app{"Spider Town room service"};
    app.add_option("--bind", host.bindAddress, "address to listen on")->capture_default_str();
    app.add_option("--port", host.port, "UDP port")->capture_default_str();
    app.add_option("--max-clients", host.maxClients, "connections per I/O thread (ENet allows 4095)")
        ->check(CLI::Range(1, 4095))
        ->capture_default_str();
    app.add_option("--tick-ms", host.tickMs, "milliseconds between two sends of gathered traffic")
        ->check(CLI::Range(0.1, 100.0))
        ->capture_default_str();
    app.add_option("--io-threads", host.ioThreads, "threads carrying the UDP traffic (they share the port)")
        ->check(CLI::Range(1, 32))
        ->capture_default_str();
    app.add_option("--io-interval-ms", host.ioIntervalMs, "milliseconds between two rounds of an I/O thread")
        ->check(CLI::Range(0.05, 50.0))
        ->capture_default_str();
    app.add_option("--stats-interval", statsSeconds, "seconds between two stats lines")->capture_default_str();
    app.add_option("--timeout-ms", host.timeoutMaxMs, "a silent client is gone after this long")->capture_default_str();
    app.add_option("--max-rooms", service.maxRoomsPerLobby, "rooms per game version")->capture_default_str();
    app.add_option("--max-players", service.maxPlayersPerRoom, "players per room at most")->capture_default_str();
    app.add_option("--messages-per-second", service.messagesPerSecond, "sustained messages a client may send")
        ->capture_default_str();
    app.add_option("--socket-buffer", host.socketBufferBytes, "bytes of socket buffer each way")->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    host.statsIntervalMs = statsSeconds * 1000;
    host.timeoutMinMs = std::min(host.timeoutMinMs, host.timeoutMaxMs);
    service.messageBurst = std::max(service.messageBurst, service.messagesPerSecond * 2);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    st::RoomServerHost server(host, service, logLine);
    std::string error;
    if (!server.start(error)) {
        logLine("cannot start: " + error);
        return 1;
    }
    logLine("room service listening on " + host.bindAddress + ":" + std::to_string(server.port()));
    server.run(stopRequested);
    logLine("stopped; " + server.statsLine());
    return 0;
}
