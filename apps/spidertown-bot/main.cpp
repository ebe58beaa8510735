// spidertown-bot: a load of room-service clients; prints one JSON line.
#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>

#include "load_client.h"

namespace {

constexpr int kExitBadArguments = 2;
constexpr int kExitUnreachable = 3;
constexpr int kExitIncomplete = 4;
constexpr const char* kExitCodes =
    "Exit codes: 0 every client got into its room and the load ran; 2 bad command line; 3 the room service did not "
    "answer; 4 the load ran, but not every client got into its room.";
// Each client costs the load a few kilobytes and its share of a thread.
constexpr int kMaxClients = 40000;

// "HOST:PORT" with a port from 1 to 65535.
bool splitServer(const std::string& text, std::string& host, std::uint16_t& port) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    unsigned value = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last || value < 1 || value > 65535) return false;
    host = text.substr(0, colon);
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    st::LoadOptions o;
    std::string server = "127.0.0.1:7430";
    double timeoutMs = o.timeoutMs;
    CLI::App app{"Spider Town load client"};
    app.footer(std::string(kExitCodes) + "\n");
    app.add_option("--server", server, "HOST:PORT of the room service")->capture_default_str();
    app.add_option("--rooms", o.rooms, "rooms to create")->check(CLI::Range(1, 10000))->capture_default_str();
    app.add_option("--players-per-room", o.playersPerRoom, "players in each room")
        ->check(CLI::Range(2, 64))
        ->capture_default_str();
    app.add_option("--rate", o.rate, "stream updates a second per player")->check(CLI::Range(0.1, 1000.0))->capture_default_str();
    app.add_option("--seconds", o.seconds, "seconds measured")->check(CLI::Range(0.1, 3600.0))->capture_default_str();
    app.add_option("--warmup", o.warmupSeconds, "seconds of load before measuring")
        ->check(CLI::Range(0.0, 600.0))
        ->capture_default_str();
    app.add_option("--drain", o.drainSeconds, "seconds after the measured window in which late deliveries count")
        ->check(CLI::Range(0.0, 60.0))
        ->capture_default_str();
    app.add_option("--threads", o.threads, "client threads, over all processes")->check(CLI::Range(1, 64))->capture_default_str();
    app.add_option("--processes", o.processes, "client processes sharing the rooms")
        ->check(CLI::Range(1, 32))
        ->capture_default_str();
    app.add_option("--call-interval", o.callIntervalSeconds, "seconds between two remote calls of a player")
        ->check(CLI::Range(0.01, 3600.0))
        ->capture_default_str();
    app.add_option("--connect-timeout", o.connectTimeoutSeconds, "seconds for every client to get into its room")
        ->check(CLI::Range(1.0, 600.0))
        ->capture_default_str();
    app.add_option("--timeout-ms", timeoutMs, "a connection that hears nothing for this long is lost")
        ->check(CLI::Range(1000.0, 600000.0))
        ->capture_default_str();
    app.add_option("--player-ttl-ms", o.playerTtlMs, "how long a dropped player keeps its place in its room")
        ->check(CLI::Range(0, 300000))
        ->capture_default_str();
    app.add_option("--game-version", o.gameVersion, "lobby to use")->capture_default_str();
    app.add_option("--bad-seat", o.badSeat, "this player of each room connects from ports of its own (-1: none)")
        ->check(CLI::Range(-1, 63))
        ->capture_default_str();
    app.add_option("--bad-port-base", o.badPortBase, "first of those ports (one for each 40 such players)")
        ->check(CLI::Range(1024, 65000));
    app.add_flag("--bare", o.bare, "talk to the bare ENet relay used as the benchmark's floor");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "spidertown-bot: " << e.what() << "\n";
        return kExitBadArguments;
    }
    if (!splitServer(server, o.host, o.port)) {
        std::cerr << "spidertown-bot: --server wants HOST:PORT with a port from 1 to 65535, not '" << server << "'\n";
        return kExitBadArguments;
    }
    if (static_cast<long>(o.rooms) * o.playersPerRoom > kMaxClients) {
        std::cerr << "spidertown-bot: " << o.rooms << " rooms of " << o.playersPerRoom << " players are "
                  << static_cast<long>(o.rooms) * o.playersPerRoom << " clients; at most " << kMaxClients << "\n";
        return kExitBadArguments;
    }
    if (o.badSeat >= o.playersPerRoom || (o.badSeat >= 0 && o.badPortBase == 0)) {
        std::cerr << "spidertown-bot: --bad-seat wants a seat below --players-per-room and a --bad-port-base\n";
        return kExitBadArguments;
    }
    o.timeoutMs = timeoutMs;
    o.onProgress = [](int ready, int clients) {
        std::cerr << "spidertown-bot: " << ready << " of " << clients << " clients in their rooms" << std::endl;
    };

    st::LoadReport report = st::runLoad(o);
    if (report.unreachable()) {
        std::cerr << "spidertown-bot: cannot reach the room service at " << server << ": no answer in "
                  << o.connectTimeoutSeconds << " s\n";
        return kExitUnreachable;
    }
    std::cout << report.json(o) << std::endl;
    if (report.ready < report.clients) {
        std::cerr << "spidertown-bot: only " << report.ready << " of " << report.clients
                  << " clients got into their rooms\n";
        return kExitIncomplete;
    }
    return 0;
}
