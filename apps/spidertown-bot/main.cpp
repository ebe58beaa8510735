// spidertown-bot: a load of room-service clients, or with --play bot
// players of the real game; prints one JSON line.
#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

#include "load_client.h"
#include "play_mode.h"
#include "roomservice/protocol/host_port.h"

namespace {

// Turns the command line into one of two runs: a load of room-service clients through runLoad, or
// with --play a set of bots through runPlay. CLI11 checks each option's own range and which
// options go together; rules that need arithmetic over several options are tested by hand after
// parsing. Both branches then end alike: an unreachable service gives exit code 3 and no JSON,
// otherwise the report goes to stdout, followed by code 4 if somebody did not get into a room.
// Progress and errors go to stderr, so a run's stdout holds nothing but the report.
constexpr int kExitBadArguments = 2;
constexpr int kExitUnreachable = 3;
constexpr int kExitIncomplete = 4;
// Printed under the --help text. The numbers are written out by hand, so they have to change
// together with the constants above.
constexpr const char* kExitCodes =
    "Exit codes: 0 every client got into its room and the load ran (with --play: every bot got into a room and "
    "played); 2 bad command line; 3 the room service did not answer; 4 the load ran, but not every client got into "
    "its room.";
// Each client costs the load a few kilobytes and its share of a thread.
constexpr int kMaxClients = 40000;
// Each bot player is a whole game client: some megabytes and a share of a core.
constexpr int kMaxPlayers = 256;

// The handler writes this and runPlay reads it by reference on each turn of its loop; volatile
// keeps that read from being cached.
volatile std::sig_atomic_t stopRequested = 0;
// Does no more than set the flag, because little else is allowed inside a signal handler. The
// bots' loop then ends normally and the report is still printed.
extern "C" void onSignal(int) { stopRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
    // The defaults in this struct are also those shown by --help: capture_default_str copies the
    // value at registration, so a default has to be in place before its add_option line.
    st::LoadOptions o;
    std::string server = "127.0.0.1:7430";
    double timeoutMs = o.timeoutMs;
    CLI::App app{"Spider Town load client"};
    app.footer(std::string(kExitCodes) + "\n");
    app.add_option("--server", server, "HOST:PORT of the room service")->capture_default_str();
    // The two upper limits together would allow 10000 * 64 = 640000 clients, so the product is
    // checked against kMaxClients after parsing.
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
    // The range covers the seats of the largest room, 0 to 63. Whether the seat exists in rooms of
    // the chosen size is checked after parsing.
    app.add_option("--bad-seat", o.badSeat, "this player of each room connects from ports of its own (-1: none)")
        ->check(CLI::Range(-1, 63))
        ->capture_default_str();
    app.add_option("--bad-port-base", o.badPortBase, "first of those ports (one for each 40 such players)")
        ->check(CLI::Range(1024, 65000));
    // The pointer is kept because --play is registered later, and the two are made to exclude each
    // other further down.
    auto* bare = app.add_flag("--bare", o.bare, "talk to the bare ENet relay used as the benchmark's floor");

    st::PlayOptions play;
    // Registered before the options that need it. The pointer also tells after parsing whether
    // --play was given at all.
    auto* playing = app.add_option("--play", play.players,
                                   "instead of the load: bot players of the real game, each a game client of its own "
                                   "(without --server, against the service inside this process or the game's)")
                        ->check(CLI::Range(1, kMaxPlayers));
    app.add_option("--room", play.room, "with --play: the room to join, made if there is none (default: any room)")
        ->needs(playing);
    app.add_option("--level", play.level, "with --play: the town of rooms the bots make")->needs(playing)->capture_default_str();
    app.add_option("--round-seconds", play.roundSeconds, "with --play: the round length of rooms the bots make")
        ->check(CLI::Range(10, 3600))
        ->needs(playing)
        ->capture_default_str();
    app.add_option("--rounds", play.rounds,
                   "with --play: rooms each bot plays; the run ends when all have (0: it runs for --seconds)")
        ->check(CLI::Range(0, 1000))
        ->needs(playing)
        ->capture_default_str();
    std::uint16_t ownPort = st::kDefaultRoomPort;
    // Excluding by name looks the option up at once, so --server has to be registered before this
    // line.
    app.add_option("--port", ownPort,
                   "with --play and no --server: the port of the service inside this process (0: any free one; if "
                   "taken, the bots use the service there)")
        ->check(CLI::Range(0, 65535))
        ->needs(playing)
        ->excludes("--server")
        ->capture_default_str();
    app.add_option("--seed", play.seed,
                   "with --play: the first bot's seed; the others count on from it, and the bots' names follow their "
                   "seeds")
        ->needs(playing)
        ->capture_default_str();
    // The lower limit matters: runPlay divides by this number to get the length of a frame.
    app.add_option("--fps", play.framesPerSecond, "with --play: frames a second of every bot")
        ->check(CLI::Range(1.0, 240.0))
        ->needs(playing)
        ->capture_default_str();
    app.add_flag("--hunt", play.hunt, "with --play: every bot goes after the other spiders wherever they are")->needs(playing);
    // An exclusion applies to options given on the command line, so the defaults of these do not
    // clash with --play. get_option throws for an unknown name, and this runs outside the try
    // block, so renaming an option means renaming it here too. --seconds is left out because both
    // modes use it.
    for (const char* loadOnly : {"--rooms", "--players-per-room", "--rate", "--warmup", "--drain", "--threads",
                                 "--processes", "--call-interval", "--connect-timeout", "--player-ttl-ms", "--bad-seat",
                                 "--bad-port-base"})
        playing->excludes(app.get_option(loadOnly));
    playing->excludes(bare);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help
        // would be reported as an error with code 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "spidertown-bot: " << e.what() << "\n";
        return kExitBadArguments;
    }
    // Runs for the default address as well, so host and port are filled in whether or not --server
    // was given.
    if (!st::splitHostPort(server, o.host, o.port)) {
        std::cerr << "spidertown-bot: --server wants HOST:PORT with a port from 1 to 65535, not '" << server << "'\n";
        return kExitBadArguments;
    }
    if (*playing) {
        if (app.count("--server")) {
            play.service.serverAddress = o.host;
            play.service.port = o.port;
        } else {
            play.service.port = ownPort;
        }
        play.onServiceStarted = [](const std::string& address) {
            std::cerr << "spidertown-bot: room service in this process on " << address << std::endl;
        };
        // Replaces the default of PlayOptions. It limits the run with --rounds too, because
        // runPlay stops at whichever comes first.
        play.seconds = o.seconds;
        play.onProgress = [](int inRooms, int players) {
            std::cerr << "spidertown-bot: " << inRooms << " of " << players << " bots in rooms" << std::endl;
        };
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        const st::PlayReport report = st::runPlay(play, stopRequested);
        if (report.unreachable()) {
            // runPlay fills in the loopback address only in its own copy of the settings, so an
            // empty address here still means that --server was not given.
            std::cerr << "spidertown-bot: cannot reach the room service"
                      << (play.service.serverAddress.empty() ? std::string(" inside this process")
                                                             : " at " + server)
                      << "\n";
            return kExitUnreachable;
        }
        std::cout << report.json() << std::endl;
        // Tested after the JSON is out, so a partial run still leaves its figures: with 3 of 4
        // bots in rooms the line is printed and the code is 4.
        if (report.inRooms() < play.players) {
            std::cerr << "spidertown-bot: only " << report.inRooms() << " of " << play.players
                      << " bots got into a room\n";
            return kExitIncomplete;
        }
        return 0;
    }
    // Exactly the maximum passes: 10000 rooms of 4 are 40000 clients, while 10000 rooms of 5 are
    // 50000 and are refused.
    if (static_cast<long>(o.rooms) * o.playersPerRoom > kMaxClients) {
        std::cerr << "spidertown-bot: " << o.rooms << " rooms of " << o.playersPerRoom << " players are "
                  << static_cast<long>(o.rooms) * o.playersPerRoom << " clients; at most " << kMaxClients << "\n";
        return kExitBadArguments;
    }
    // Rooms of 4 have seats 0 to 3, so seat 4 is refused; -1 passes both tests. A port base of 0
    // can't come from the command line, whose range begins at 1024, so it stands for one not
    // given.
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
