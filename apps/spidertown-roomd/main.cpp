// spidertown-roomd: the room service over UDP.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <ctime>
#include <iostream>

#include "roomservice/enet/enet_server_host.h"
#include "roomservice/protocol/host_port.h"
#include "roomservice/redis/redis_room_directory.h"

namespace {

// Reads the command line into settings for the socket host, the room rules and the shared
// directory, then serves rooms over UDP until SIGINT or SIGTERM. The start has a fixed order: the
// Redis directory is built first so that the server can be given a pointer to it, the server binds
// its port, and only then does the directory learn its public address and start. After that main
// stays in server.run until the stop flag ends it. Failures are told on stderr with their own exit
// code, while the running log goes to stdout.
constexpr int kExitBadArguments = 2;
constexpr int kExitCannotStart = 3;
constexpr int kExitNoRedis = 4;
// Shown at the foot of --help; the numbers are typed by hand and have to follow the constants
// above.
constexpr const char* kExitCodes =
    "Exit codes: 0 stopped by SIGINT or SIGTERM; 2 bad command line; 3 cannot listen on the address and port "
    "(in use, held by another room service, or not an address of this machine); 4 cannot reach Redis.";

// A lock-free atomic may be written by a signal handler and also read from other threads, which
// volatile sig_atomic_t does not promise.
std::atomic<bool> stopRequested{false};

extern "C" void onSignal(int) { stopRequested = true; }

// Handed to both the server and the directory as their log function. The stamp takes 19 characters
// and its terminator, well inside the buffer, and endl flushes so that each line shows at once
// even through a pipe.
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
    int statsSeconds = 10;
    // Read as an int so that a number such as 70000 reaches the range check and is refused; it is
    // narrowed to 16 bits only after parsing. It starts from the host's own default, which --help
    // then shows.
    int port = host.port;
    int maxRooms = service.maxRoomsPerLobby;
    std::string redis, publicAddress;
    st::DirectorySettings directory;

    CLI::App app{"Spider Town room service"};
    app.footer(std::string(kExitCodes) + "\n");
    app.add_option("--bind", host.bindAddress, "address to listen on")->capture_default_str();
    app.add_option("--port", port, "UDP port (0: any free one, shown at start)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--max-clients", host.maxClients, "connections per socket (ENet allows 4095)")
        ->check(CLI::Range(1, 4095))
        ->capture_default_str();
    app.add_option("--tick-ms", host.tickMs, "least milliseconds between two rounds of the core, to gather traffic (0: as it comes)")
        ->check(CLI::Range(0.0, 100.0))
        ->capture_default_str();
    app.add_option("--io-threads", host.ioThreads, "threads carrying the UDP traffic (they share the port); one is the cheapest up to about a thousand rooms of four, beyond that run several services with --redis")
        ->check(CLI::Range(1, 32))
        ->capture_default_str();
    app.add_option("--sockets", host.sockets,
                   "with one I/O thread: UDP sockets sharing the port (ENet's work each round grows with a socket's clients)")
        ->check(CLI::Range(1, 32))
        ->capture_default_str();
    app.add_option("--io-interval-ms", host.ioIntervalMs, "least milliseconds between two rounds of an I/O thread (0: as traffic comes)")
        ->check(CLI::Range(0.0, 50.0))
        ->capture_default_str();
    app.add_option("--stats-interval", statsSeconds, "seconds between two stats lines")
        ->check(CLI::Range(1, 86400))
        ->capture_default_str();
    app.add_option("--timeout-ms", host.silenceTimeoutMs, "a client not heard from for this long is gone")
        ->check(CLI::Range(1000, 600000))
        ->capture_default_str();
    app.add_option("--max-rooms", maxRooms, "rooms per game version")->check(CLI::Range(1, 100000))->capture_default_str();
    // The largest join (every player's table) must fit what a client reads in one message.
    app.add_option("--max-players", service.maxPlayersPerRoom, "players per room at most")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    // This also raises the allowed burst after parsing, so a higher rate needs no second option.
    app.add_option("--messages-per-second", service.messagesPerSecond, "sustained messages a client may send")
        ->check(CLI::Range(1.0, 100000.0))
        ->capture_default_str();
    app.add_option("--max-per-address", service.maxSessionsPerAddress,
                   "connections one network address may hold (0: any number)")
        ->check(CLI::Range(0, 100000))
        ->capture_default_str();
    app.add_option("--socket-buffer", host.socketBufferBytes, "bytes of socket buffer each way")
        ->check(CLI::Range(65536, 1 << 30))
        ->capture_default_str();
    app.add_option("--redis", redis,
                   "HOST:PORT of the Redis that several room services share their rooms through (none: this one alone)");
    app.add_option("--public-address", publicAddress,
                   "HOST:PORT where clients sent here by the other room services reach this one (with --redis)");
    app.add_option("--lease-ms", directory.leaseMs, "with --redis: a room service silent this long is gone, and its rooms")
        ->check(CLI::Range(300.0, 600000.0))
        ->capture_default_str();
    app.add_option("--seat-reservation-ms", service.seatReservationMs,
                   "with --redis: how long a seat held for a player sent here stays held")
        ->check(CLI::Range(100.0, 600000.0))
        ->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Has to come before the ParseError handler, since CallForHelp derives from it and asking
        // for help is not an error.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "spidertown-roomd: " << e.what() << "\n";
        return kExitBadArguments;
    }

    // Empty means the service runs alone, so only an address that was given is split. The parts go
    // straight into the directory's settings.
    if (!redis.empty() && !st::splitHostPort(redis, directory.redisHost, directory.redisPort)) {
        std::cerr << "spidertown-roomd: --redis wants HOST:PORT with a port from 1 to 65535, not '" << redis << "'\n";
        return kExitBadArguments;
    }
    // These two only receive the parts for the check below; what gets published later is the text
    // as it was given.
    std::string publicHost;
    std::uint16_t publicPort = 0;
    if (!publicAddress.empty() && !st::splitHostPort(publicAddress, publicHost, publicPort)) {
        std::cerr << "spidertown-roomd: --public-address wants HOST:PORT with a port from 1 to 65535, not '"
                  << publicAddress << "'\n";
        return kExitBadArguments;
    }
    // A wildcard address means every interface of this machine, and other machines can't connect
    // to it. With Redis the address is passed on to others, so one has to be named; without Redis
    // the wildcard is fine.
    if (!redis.empty() && publicAddress.empty() && (host.bindAddress == "0.0.0.0" || host.bindAddress == "::")) {
        std::cerr << "spidertown-roomd: --redis with --bind " << host.bindAddress
                  << " needs --public-address: the address other machines reach this one at\n";
        return kExitBadArguments;
    }
    // Loses nothing, as the option's check has already kept the value within 0 to 65535.
    host.port = static_cast<std::uint16_t>(port);
    host.statsIntervalMs = statsSeconds * 1000.0;
    service.maxRoomsPerLobby = maxRooms;
    // The burst covers at least two seconds of the sustained rate: 100 messages a second give at
    // least 200. A larger burst already in the settings is kept.
    service.messageBurst = std::max(service.messageBurst, service.messagesPerSecond * 2);

    // In place before anything starts, so a signal during the start sets the flag instead of
    // killing the process halfway.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    // Stays null without --redis, and the server is then given a null directory. It is declared
    // before the server, which holds a plain pointer to it, so it is destroyed after the server.
    std::unique_ptr<st::RedisRoomDirectory> shared;
    if (!redis.empty()) shared = std::make_unique<st::RedisRoomDirectory>(directory, logLine);
    st::RoomServerHost server(host, service, logLine, shared.get());
    std::string error;
    // Comes before the directory's start because server.port() is needed for the public address
    // when --port is 0.
    if (!server.start(error)) {
        std::cerr << "spidertown-roomd: cannot start: " << error << "\n";
        return kExitCannotStart;
    }
    if (shared) {
        // Known only now when the port was left to the system.
        shared->setPublicAddress(publicAddress.empty() ? host.bindAddress + ":" + std::to_string(server.port()) : publicAddress);
        // The callback lets the directory wake the server's loop. It refers to server, so it must
        // not be called once server is gone.
        if (!shared->start([&server] { server.wake(); }, error)) {
            std::cerr << "spidertown-roomd: " << error << "\n";
            return kExitNoRedis;
        }
        logLine("sharing rooms through Redis at " + redis + " as process " + shared->processId() + ", reached at " +
                shared->publicAddress());
    }
    logLine("room service listening on " + host.bindAddress + ":" + std::to_string(server.port()));
    // Blocks here for the whole life of the service; the handler's flag is what ends it.
    server.run(stopRequested);
    // Stopped while the server still exists, because the wake callback given to start refers to
    // it.
    if (shared) shared->stop();
    logLine("stopped; " + server.statsLine());
    return 0;
}
