// The room service under the load of many rooms (spidertown-roomd in its own
// process, the bot load in this one), the bare ENet relay on the same load as
// the floor, and the service's memory per connected idle client.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "load_client.h"
#include "net_child.h"

namespace {

using netbench::Child;
using netbench::freePort;

void report(benchmark::State& state, const st::LoadReport& r, double cpu, double seconds) {
    state.counters["in_per_s"] = r.inPerSecond();
    state.counters["out_per_s"] = r.outPerSecond();
    state.counters["p50_ms"] = r.latencyP50Ms;
    state.counters["p99_ms"] = r.latencyP99Ms;
    state.counters["max_ms"] = r.latencyMaxMs;
    state.counters["dropped"] = static_cast<double>(r.dropped());
    state.counters["errors"] = static_cast<double>(r.errors);
    state.counters["server_cpu_pct"] = seconds > 0 ? 100.0 * cpu / seconds : 0;
    double delivered = static_cast<double>(r.streamsReceived + r.callsReceived);
    state.counters["server_us_per_msg"] = delivered > 0 ? 1e6 * cpu / delivered : 0;
}

st::LoadReport load(benchmark::State& state, const Child& server, std::uint16_t port, bool bare, double& cpu) {
    st::LoadOptions o;
    o.port = port;
    o.rooms = static_cast<int>(state.range(0));
    o.playersPerRoom = static_cast<int>(state.range(1));
    o.rate = static_cast<double>(state.range(2));
    o.seconds = static_cast<double>(state.range(3));
    // Clients in four processes of three threads: one process of many
    // client threads becomes the bottleneck before the service does.
    o.threads = 12;
    o.processes = 4;
    o.bare = bare;
    o.connectTimeoutSeconds = 60;  // four thousand clients arriving at once
    double startCpu = 0;
    o.onPhase = [&](const std::string& phase) {
        if (phase == "measuring") startCpu = server.cpuSeconds();
        if (phase == "measured") cpu = server.cpuSeconds() - startCpu;
    };
    return st::runLoad(o);
}

// Arguments: rooms, players a room, updates a second, measured seconds, I/O threads.
void BM_ServiceUnderLoad(benchmark::State& state) {
    for (auto _ : state) {
        std::uint16_t port = freePort(SOCK_DGRAM);
        Child server(ROOMD_PATH,
                     {"--port", std::to_string(port), "--io-threads", std::to_string(state.range(4)), "--stats-interval",
                      "3600", "--max-per-address", "0"},
                     port);
        double cpu = 0;
        st::LoadReport r = load(state, server, port, false, cpu);
        report(state, r, cpu, r.seconds);
        state.counters["server_rss_MiB"] = server.rssKiB() / 1024;
    }
}
BENCHMARK(BM_ServiceUnderLoad)
    ->Args({1000, 4, 10, 10, 4})
    ->Args({1000, 4, 10, 10, 1})
    ->Args({100, 4, 10, 10, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor: a bare ENet relay, no parsing, no checks, on the same load.
void BM_BareRelayUnderLoad(benchmark::State& state) {
    for (auto _ : state) {
        std::uint16_t port = freePort(SOCK_DGRAM);
        Child relay(BARE_RELAY_PATH, {std::to_string(port)}, port);
        double cpu = 0;
        st::LoadReport r = load(state, relay, port, true, cpu);
        report(state, r, cpu, r.seconds);
    }
}
BENCHMARK(BM_BareRelayUnderLoad)
    ->Args({1000, 4, 10, 10})
    ->Args({100, 4, 10, 10})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Memory the service holds per connected client that only said hello.
// Argument: clients, spread over the I/O threads.
void BM_IdleClientMemory(benchmark::State& state) {
    for (auto _ : state) {
        std::uint16_t port = freePort(SOCK_DGRAM);
        Child server(ROOMD_PATH, {"--port", std::to_string(port), "--io-threads", "4", "--stats-interval", "3600",
                                 "--max-per-address", "0"}, port);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        double before = server.rssKiB(), after = 0;
        st::LoadOptions o;
        o.port = port;
        o.rooms = static_cast<int>(state.range(0)) / 4;
        o.playersPerRoom = 4;
        o.idle = true;
        o.seconds = 2;
        o.threads = 8;
        o.onPhase = [&](const std::string& phase) {
            if (phase == "measured") after = server.rssKiB();
        };
        st::LoadReport r = st::runLoad(o);
        double clients = r.ready > 0 ? r.ready : 1;
        state.counters["clients"] = r.ready;
        state.counters["rss_before_MiB"] = before / 1024;
        state.counters["rss_after_MiB"] = after / 1024;
        state.counters["KiB_per_client"] = (after - before) / clients;
        state.counters["KiB_per_client_all_in"] = after / clients;
    }
}
BENCHMARK(BM_IdleClientMemory)->Arg(4000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
