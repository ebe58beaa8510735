// What the room service costs beside the bare ENet relay: its CPU with
// nobody connected; server CPU per delivered message and latency from 10 to
// 1,000 rooms of four players at 10 Hz, for both; 10,000 players over
// several services sharing one Redis; and the time a create and a join take
// with and without the shared directory. The table comes at the end.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "load_client.h"
#include "net_child.h"
#include "platform/net/enet_transport.h"
#include "platform/net/room_session.h"

namespace {

using netbench::Child;
using netbench::freePort;

std::vector<std::string> roomdArgs(std::uint16_t port, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"--port", std::to_string(port), "--stats-interval", "3600", "--max-per-address", "0"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A Redis of the benchmark's own on a free port, keeping nothing on disk.
std::unique_ptr<Child> startRedis(std::uint16_t& port) {
    // Sets the caller's `port` as well, which the services need for their --redis argument. The
    // Child constructor then waits for the port to be bound.
    port = freePort(SOCK_STREAM);
    return std::make_unique<Child>(REDIS_SERVER_PATH,
                                   std::vector<std::string>{"--port", std::to_string(port), "--bind", "127.0.0.1", "--save",
                                                            "", "--appendonly", "no", "--dir", "/tmp"},
                                   port, Child::Port::Tcp);
}

// Server CPU in microseconds per delivered message, CPU as a percentage of one core (above 100
// when several cores are busy), latencies in milliseconds, and the delivered share of the expected
// stream updates, where 1 is all.
struct Measured {
    double usPerMessage = 0, cpuPercent = 0, p50 = 0, p99 = 0, delivery = 0;
    double loadAverage = 0;  // the machine's, over the last minute, as the window closed
};

// On a shared machine the figures move with what else runs.
double loadAverage() {
    double one = 0;
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1) one = 0;
        std::fclose(f);
    }
    return one;
}

// The bot load (four processes of three threads) against `ports`; the CPU of
// `servers` over the measured window.
Measured measure(const std::vector<Child*>& servers, const std::vector<std::uint16_t>& ports, int rooms, bool bare,
                 double seconds) {
    st::LoadOptions o;
    o.port = ports.front();
    if (ports.size() > 1) o.ports = ports;
    o.rooms = rooms;
    o.playersPerRoom = 4;
    o.rate = 10;
    o.seconds = seconds;
    o.threads = 12;
    o.processes = 4;
    o.bare = bare;
    o.connectTimeoutSeconds = 60;
    // Filled in by the phase callback while runLoad is running, and read only after it has
    // returned.
    double start = 0, cpu = 0, load = 0;
    auto total = [&] {
        double sum = 0;
        for (const Child* c : servers) sum += c->cpuSeconds();
        return sum;
    };
    // CPU time is a running total, so it is read at both ends of the window and subtracted. This
    // keeps the cost of starting up, connecting and joining out of the result.
    o.onPhase = [&](const std::string& phase) {
        if (phase == "measuring") start = total();
        if (phase == "measured") {
            cpu = total() - start;
            load = loadAverage();
        }
    };
    st::LoadReport r = st::runLoad(o);
    Measured m;
    double delivered = static_cast<double>(r.streamsReceived + r.callsReceived);
    // With 0.06 s of CPU for 12,000 delivered messages this gives 1e6 * 0.06 / 12000 = 5 µs; over
    // a 10 s window the same CPU is 0.6 % of a core. An empty run gives 0 instead of dividing by
    // zero.
    m.usPerMessage = delivered > 0 ? 1e6 * cpu / delivered : 0;
    m.cpuPercent = r.seconds > 0 ? 100 * cpu / r.seconds : 0;
    m.loadAverage = load;
    m.p50 = r.latencyP50Ms;
    m.p99 = r.latencyP99Ms;
    // Counts stream updates only, while the cost per message above also includes calls.
    m.delivery = r.streamsExpected ? static_cast<double>(r.streamsReceived) / static_cast<double>(r.streamsExpected) : 0;
    return m;
}

void count(benchmark::State& state, const std::string& who, const Measured& m) {
    state.counters[who + "_us_per_msg"] = m.usPerMessage;
    state.counters[who + "_cpu_pct"] = m.cpuPercent;
    state.counters[who + "_p99_ms"] = m.p99;
    state.counters[who + "_delivery"] = m.delivery;
}

// Results outlive the benchmark functions here so that printTable can show them at the end. The
// maps are sorted by key, which gives the order of the rows, and a repeated run overwrites its
// row.
std::map<int, std::pair<Measured, Measured>> costRows;  // by rooms: ours, bare
// A negative percentage means the idle benchmark has not run, and its row is left out.
double idlePercent = -1, idleLoad = 0;
std::map<int, Measured> tenThousand;  // by services
std::map<std::string, double> directoryMs;

void BM_IdleService(benchmark::State& state) {
    for (auto _ : state) {
        std::uint16_t port = freePort(SOCK_DGRAM);
        Child server(ROOMD_PATH, roomdArgs(port), port);
        // Lets the work of starting up finish before the first CPU reading.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        double before = server.cpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        // The divisor is the length of the sleep above in seconds, and the two must change
        // together: 0.05 s of CPU over 10 s is 0.5 %.
        idlePercent = 100 * (server.cpuSeconds() - before) / 10;
        idleLoad = loadAverage();
        state.counters["idle_cpu_pct"] = idlePercent;
    }
}
// One iteration already takes over 11 seconds. Wall time is used because the work happens in
// another process while this one sleeps.
BENCHMARK(BM_IdleService)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: rooms of four.
void BM_CostPerMessage(benchmark::State& state) {
    int rooms = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Measured ours, bare;
        {
            // Each server lives in its own block: the Child destructor stops it and waits for it
            // to exit, so the service and the relay never compete for the CPU.
            std::uint16_t port = freePort(SOCK_DGRAM);
            Child server(ROOMD_PATH, roomdArgs(port), port);
            ours = measure({&server}, {port}, rooms, false, 10);
        }
        {
            std::uint16_t port = freePort(SOCK_DGRAM);
            Child relay(BARE_RELAY_PATH, {std::to_string(port)}, port);
            bare = measure({&relay}, {port}, rooms, true, 10);
        }
        count(state, "ours", ours);
        count(state, "bare", bare);
        state.counters["ratio"] = bare.usPerMessage > 0 ? ours.usPerMessage / bare.usPerMessage : 0;
        costRows[rooms] = {ours, bare};
    }
}
BENCHMARK(BM_CostPerMessage)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: services; 2,500 rooms of four spread over them. One alone runs
// without Redis (its sockets hold 4,095 clients each); several share one.
void BM_TenThousandPlayers(benchmark::State& state) {
    int processes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Declared before the services so that it is destroyed after them; they never lose their
        // Redis while running.
        std::unique_ptr<Child> redis;
        std::vector<std::unique_ptr<Child>> services;
        std::vector<Child*> measured;
        std::vector<std::string> shared;
        if (processes > 1) {
            std::uint16_t redisPort = 0;
            redis = startRedis(redisPort);
            // The CPU of Redis counts towards the cost per message, as it is part of what sharing
            // rooms costs.
            measured.push_back(redis.get());
            shared = {"--redis", "127.0.0.1:" + std::to_string(redisPort)};
        }
        std::vector<std::uint16_t> ports;
        for (int i = 0; i < processes; ++i) {
            std::uint16_t port = freePort(SOCK_DGRAM);
            services.push_back(std::make_unique<Child>(ROOMD_PATH, roomdArgs(port, shared), port));
            // Points at the Child itself, which stays put when the vector of unique_ptrs grows.
            measured.push_back(services.back().get());
            ports.push_back(port);
        }
        Measured m = measure(measured, ports, 2500, false, 10);
        tenThousand[processes] = m;
        count(state, "ours", m);
    }
}
BENCHMARK(BM_TenThousandPlayers)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// --- the directory's cost per create and join, timed by real clients ---

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// A real client driven by polling: the session moves on only while `until` is running, and the
// constructor already waits for the lobby.
struct Client {
    explicit Client(std::uint16_t port)
        : session({}, [port] { return std::make_unique<st::EnetTransport>("127.0.0.1", port, 3000, 5000); }, nowMs, events) {
        session.connect("0.9");
        until([&] { return session.inLobby(); });
    }
    // Updates the session until `done` holds, or returns false after `ms`. The 100 µs sleep
    // between polls limits how finely a create or join can be timed.
    bool until(const std::function<bool()>& done, double ms = 5000) {
        double end = nowMs() + ms;
        while (nowMs() < end) {
            session.update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return false;
    }
    // Must stay above `session`, whose constructor takes it: members are initialised in the order
    // they are declared.
    st::RoomSessionEvents events;
    st::RoomSession session;
};

// Mean milliseconds of a create, and of a join through `joinPort`, over `rounds`.
std::pair<double, double> createAndJoin(std::uint16_t createPort, std::uint16_t joinPort, int rounds) {
    double create = 0, join = 0;
    st::RoomOptions options;
    options.maxPlayers = 4;
    options.listedProperties = {"MapName"};
    options.properties = {{"MapName", st::NetValue("Hra")}};
    for (int i = 0; i < rounds; ++i) {
        // New clients every round, connected before the clock starts, so the times hold no
        // connection setup.
        Client host(createPort), guest(joinPort);
        std::string name = "timed " + std::to_string(i);
        double t = nowMs();
        host.session.createRoom(name, options);
        host.until([&] { return host.session.inRoom(); });
        create += nowMs() - t;
        // The clock restarts once the host is in the room, so the join is timed against a room
        // that already exists.
        t = nowMs();
        guest.session.joinRoom(name);
        guest.until([&] { return guest.session.inRoom(); });
        join += nowMs() - t;
        host.session.leaveRoom();
        guest.session.leaveRoom();
        // Keeps updating the host until it is back in the lobby, so its leave is handled before
        // both clients are destroyed at the end of the round.
        host.until([&] { return host.session.inLobby(); });
    }
    return {create / rounds, join / rounds};
}

void BM_DirectoryCost(benchmark::State& state) {
    for (auto _ : state) {
        constexpr int kRounds = 30;
        {
            std::uint16_t port = freePort(SOCK_DGRAM);
            Child alone(ROOMD_PATH, roomdArgs(port), port);
            auto [c, j] = createAndJoin(port, port, kRounds);
            directoryMs["alone_create"] = c;
            directoryMs["alone_join"] = j;
        }
        // Started before both services and, being declared first, stopped after them.
        std::uint16_t redisPort = 0;
        std::unique_ptr<Child> redis = startRedis(redisPort);
        std::string shared = "127.0.0.1:" + std::to_string(redisPort);
        std::uint16_t a = freePort(SOCK_DGRAM);
        Child first(ROOMD_PATH, roomdArgs(a, {"--redis", shared}), a);
        // Picked only after the first service has started and bound its port, so the kernel does
        // not offer that one again.
        std::uint16_t b = freePort(SOCK_DGRAM);
        Child second(ROOMD_PATH, roomdArgs(b, {"--redis", shared}), b);
        auto [c, j] = createAndJoin(a, a, kRounds);
        directoryMs["shared_create"] = c;
        directoryMs["shared_join_same"] = j;
        // Only the join is kept: the create goes through the first service again, which the run
        // above has already timed.
        directoryMs["shared_join_other"] = createAndJoin(a, b, kRounds).second;
        for (const auto& [key, ms] : directoryMs) state.counters[key + "_ms"] = ms;
    }
}
BENCHMARK(BM_DirectoryCost)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void printTable() {
    std::printf("\n| load | ours: µs per delivered message (CPU of a core), p99 | bare ENet relay | ours / bare | machine load |\n");
    std::printf("|---|---|---|---|---|\n");
    if (idlePercent >= 0) std::printf("| idle, no clients | %.2f %% of a core | — | — | %.1f |\n", idlePercent, idleLoad);
    // Holds only the room counts that were run, so a filtered run prints a shorter table.
    for (const auto& [rooms, m] : costRows) {
        const auto& [ours, bare] = m;
        std::printf("| %d rooms | %.1f µs (%.0f %%), p99 %.1f ms | %.1f µs (%.0f %%), p99 %.1f ms | %.2f | %.1f / %.1f |\n",
                    rooms, ours.usPerMessage, ours.cpuPercent, ours.p99, bare.usPerMessage, bare.cpuPercent, bare.p99,
                    bare.usPerMessage > 0 ? ours.usPerMessage / bare.usPerMessage : 0, ours.loadAverage, bare.loadAverage);
    }
    // The label is a temporary std::string that lives until printf returns, so its c_str() stays
    // valid for the call.
    for (const auto& [processes, m] : tenThousand)
        std::printf("| 2,500 rooms (10,000 players), %s | %.1f µs (%.0f %%, all processes), p99 %.1f ms, delivery %.4f | — | — | "
                    "%.1f |\n",
                    processes == 1 ? "one service" : (std::to_string(processes) + " services and Redis").c_str(),
                    m.usPerMessage, m.cpuPercent, m.p99, m.delivery, m.loadAverage);
    // BM_DirectoryCost fills in all five keys, so a map that is not empty has every value read
    // here.
    if (!directoryMs.empty())
        std::printf("\nCreate / join, mean ms: alone %.2f / %.2f; with Redis %.2f / %.2f (same service), "
                    "%.2f (through another service, with the redirect)\n",
                    directoryMs["alone_create"], directoryMs["alone_join"], directoryMs["shared_create"],
                    directoryMs["shared_join_same"], directoryMs["shared_join_other"]);
}

}  // namespace

// Written out instead of using BENCHMARK_MAIN because the table has to be printed after the
// benchmarks have run and the library has finished its own report.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left is an error.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
