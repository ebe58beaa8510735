// spidertown-bot: a load of room-service clients; prints one JSON line.
#include <CLI/CLI.hpp>

#include <iostream>

#include "load_client.h"

int main(int argc, char** argv) {
    st::LoadOptions o;
    std::string server = "127.0.0.1:7430";
    CLI::App app{"Spider Town load client"};
    app.add_option("--server", server, "HOST:PORT of the room service")->capture_default_str();
    app.add_option("--rooms", o.rooms, "rooms to create")->check(CLI::PositiveNumber)->capture_default_str();
    app.add_option("--players-per-room", o.playersPerRoom, "players in each room")
        ->check(CLI::Range(2, 64))
        ->capture_default_str();
    app.add_option("--rate", o.rate, "stream updates a second per player")->check(CLI::PositiveNumber)->capture_default_str();
    app.add_option("--seconds", o.seconds, "seconds measured")->check(CLI::Range(0.1, 3600.0))->capture_default_str();
    app.add_option("--warmup", o.warmupSeconds, "seconds of load before measuring")->capture_default_str();
    app.add_option("--threads", o.threads, "client threads, over all processes")->check(CLI::Range(1, 64))->capture_default_str();
    app.add_option("--processes", o.processes, "client processes sharing the rooms")
        ->check(CLI::Range(1, 32))
        ->capture_default_str();
    app.add_option("--call-interval", o.callIntervalSeconds, "seconds between two remote calls of a player")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    app.add_option("--game-version", o.gameVersion, "lobby to use")->capture_default_str();
    app.add_flag("--bare", o.bare, "talk to the bare ENet relay used as the benchmark's floor");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Bad arguments exit 2, as in the game and the runner.
        std::cerr << "spidertown-bot: " << e.what() << "\n";
        return 2;
    }

    auto colon = server.rfind(':');
    if (colon == std::string::npos) {
        std::cerr << "--server wants HOST:PORT\n";
        return 2;
    }
    o.host = server.substr(0, colon);
    o.port = static_cast<std::uint16_t>(std::stoi(server.substr(colon + 1)));
    st::LoadReport report = st::runLoad(o);
    std::cout << report.json(o) << std::endl;
    return report.ready == report.clients ? 0 : 1;
}
