// Rooms of four bot players of the real game (spidertown-bot --play, one
// process a room) against spidertown-roomd, both on this machine: what the
// service costs a delivered message of real game traffic, how long it takes
// to relay (a small synthetic probe of one room rides along and times the
// relay), and what a bot player costs; and how many such rooms this machine
// holds with the service's p99 within 5 ms. The synthetic load on the same
// number of rooms gives the figure to compare with.
//
// The service, and the probe that times it, run on two cores of their own,
// the clients on the others, as the service runs on a machine of its own: on
// shared cores a busy machine hands a waking service its core only after a
// bot process's frame (its four engines, some milliseconds), and the p99
// would time the clients rather than the service.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "load_client.h"
#include "process_cpu.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kP99LimitMs = 5;
constexpr double kWarmupSeconds = 6;   // the bots load the town and choose the battle
constexpr double kMeasureSeconds = 10;
constexpr double kBotFps = 60;
// Bots that fall this far behind their frame rate mean the machine is full.
constexpr double kLeastFpsShare = 0.9;

// Cores for the service and its probe, and for the clients; where there are
// too few to share out, all of them for both.
struct CoreSplit {
    cpu_set_t service, clients;
    int serviceCores = 0;
};

CoreSplit splitCores() {
    constexpr int kServiceCores = 2, kFewestToSplit = 6;
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &all)) cpus.push_back(c);
    CoreSplit split{all, all, static_cast<int>(cpus.size())};
    if (static_cast<int>(cpus.size()) < kFewestToSplit) return split;
    CPU_ZERO(&split.service);
    CPU_ZERO(&split.clients);
    for (std::size_t i = 0; i < cpus.size(); ++i)
        CPU_SET(cpus[i], i + kServiceCores >= cpus.size() ? &split.service : &split.clients);
    split.serviceCores = kServiceCores;
    return split;
}

// This thread on the given cores while it lives; what it starts (threads,
// processes) keeps them.
class OnCores {
public:
    explicit OnCores(const cpu_set_t& cores) {
        sched_getaffinity(0, sizeof before_, &before_);
        sched_setaffinity(0, sizeof cores, &cores);
    }
    ~OnCores() { sched_setaffinity(0, sizeof before_, &before_); }
    OnCores(const OnCores&) = delete;
    OnCores& operator=(const OnCores&) = delete;

private:
    cpu_set_t before_;
};

pid_t spawn(const std::string& path, const std::vector<std::string>& args, int outFd) {
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// spidertown-roomd on a port it picks, with a stats line every second; the
// running count of messages it delivered is read from those lines.
class Service {
public:
    Service() {
        int out[2];
        if (pipe(out) != 0) return;
        // As the service runs by default: one I/O thread.
        pid_ = spawn(ROOMD_PATH, {"--port", "0", "--stats-interval", "1", "--max-per-address", "0"}, out[1]);
        close(out[1]);
        lines_ = fdopen(out[0], "r");
        char line[1024];
        while (pid_ > 0 && port_ == 0 && std::fgets(line, sizeof line, lines_)) {
            const std::string text(line);
            if (auto at = text.find("listening on 127.0.0.1:"); at != std::string::npos)
                port_ = static_cast<std::uint16_t>(std::stoi(text.substr(at + 23)));
        }
        reader_ = std::thread([this] {
            char l[1024];
            while (std::fgets(l, sizeof l, lines_)) {
                const std::string text(l);
                if (auto at = text.find(" out="); at != std::string::npos) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    samples_.push_back({Clock::now(), std::stoull(text.substr(at + 5))});
                }
            }
        });
    }
    ~Service() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) reader_.join();
        if (lines_) std::fclose(lines_);
    }
    std::uint16_t port() const { return port_; }
    double cpuSeconds() const { return processCpuSeconds(pid_); }
    // Messages a second it delivered, from its stats lines (one a second) between the two times.
    double deliveredPerSecond(Clock::time_point from, Clock::time_point to) const {
        std::lock_guard<std::mutex> lock(mutex_);
        const Sample* first = nullptr;
        const Sample* last = nullptr;
        for (const Sample& s : samples_) {
            if (s.at < from || s.at > to) continue;
            if (!first) first = &s;
            last = &s;
        }
        if (!first || last == first) return 0;
        return static_cast<double>(last->delivered - first->delivered) /
               std::chrono::duration<double>(last->at - first->at).count();
    }

private:
    struct Sample {
        Clock::time_point at;
        std::uint64_t delivered;
    };
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    std::FILE* lines_ = nullptr;
    std::thread reader_;
    mutable std::mutex mutex_;
    std::vector<Sample> samples_;
};

// One room of four bot players: a spidertown-bot --play process.
class BotRoom {
public:
    BotRoom(std::uint16_t port, int room, double seconds) {
        char name[] = "/tmp/st-bench-bots-XXXXXX";
        fd_ = mkstemp(name);
        path_ = name;
        pid_ = spawn(BOT_PATH,
                     {"--play", "4", "--server", "127.0.0.1:" + std::to_string(port), "--room", "BENCH " + std::to_string(room),
                      "--round-seconds", "3600", "--seconds", std::to_string(seconds), "--seed", std::to_string(room * 4 + 1),
                      "--fps", std::to_string(kBotFps)},
                     fd_);
    }
    ~BotRoom() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) close(fd_);
        unlink(path_.c_str());
    }
    double cpuSeconds() const { return processCpuSeconds(pid_); }
    // Waits for its end; its JSON line, or null.
    nlohmann::json result() {
        int status = 0;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = -1;
        std::ifstream in(path_);
        std::string line;
        std::getline(in, line);
        return nlohmann::json::parse(line, nullptr, false);
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string path_;
};

struct RoomsResult {
    double p99Ms = 0, serviceCpuPct = 0, serviceUsPerMessage = 0, deliveredPerSecond = 0;
    double botCpuPctPerPlayer = 0, botFrameUsMean = 0, botFrameUsP99 = 0, botFps = 0;
    int playersInRooms = 0, serviceCores = 0;
};

RoomsResult playRooms(int rooms) {
    const CoreSplit cores = splitCores();
    const OnCores forService(cores.service);  // the service's process and the probe's threads
    Service service;
    RoomsResult r;
    r.serviceCores = cores.serviceCores;
    if (service.port() == 0) return r;
    const double botSeconds = kWarmupSeconds + kMeasureSeconds + 2;
    std::vector<std::unique_ptr<BotRoom>> bots;
    {
        const OnCores forClients(cores.clients);
        for (int i = 0; i < rooms; ++i) bots.push_back(std::make_unique<BotRoom>(service.port(), i, botSeconds));
    }

    // The probe: one synthetic room timing the relay while the game traffic flows.
    st::LoadOptions probe;
    probe.port = service.port();
    probe.rooms = 1;
    probe.playersPerRoom = 4;
    probe.threads = 1;
    probe.warmupSeconds = kWarmupSeconds;
    probe.seconds = kMeasureSeconds;
    double cpuStart = 0, cpuEnd = 0, botCpuStart = 0, botCpuEnd = 0;
    Clock::time_point from, to;
    auto botCpu = [&] {
        double s = 0;
        for (auto& b : bots) s += b->cpuSeconds();
        return s;
    };
    probe.onPhase = [&](const std::string& phase) {
        if (phase == "measuring") {
            cpuStart = service.cpuSeconds();
            botCpuStart = botCpu();
            from = Clock::now();
        }
        if (phase == "measured") {
            cpuEnd = service.cpuSeconds();
            botCpuEnd = botCpu();
            to = Clock::now();
        }
    };
    const st::LoadReport p = st::runLoad(probe);
    r.p99Ms = p.latencyP99Ms;
    const double window = std::chrono::duration<double>(to - from).count();
    const double cpuShare = window > 0 ? (cpuEnd - cpuStart) / window : 0;  // of one core
    r.serviceCpuPct = 100 * cpuShare;
    // The probe's messages are in it too, a small share: its one room at the synthetic rate.
    r.deliveredPerSecond = service.deliveredPerSecond(from, to);
    r.serviceUsPerMessage = r.deliveredPerSecond > 0 ? 1e6 * cpuShare / r.deliveredPerSecond : 0;
    r.botCpuPctPerPlayer = window > 0 ? 100 * (botCpuEnd - botCpuStart) / window / (4.0 * rooms) : 0;

    double frames = 0, frameMean = 0, frameP99 = 0, seconds = 0;
    for (auto& b : bots) {
        const nlohmann::json line = b->result();
        if (line.is_discarded()) continue;
        r.playersInRooms += line.value("in_rooms", 0);
        frames += line.value("frames", 0.0);
        frameMean += line.value("frame_us_mean", 0.0) * line.value("frames", 0.0);
        frameP99 = std::max(frameP99, line.value("frame_us_p99", 0.0));
        seconds = std::max(seconds, line.value("seconds", 0.0));
    }
    r.botFrameUsMean = frames > 0 ? frameMean / frames : 0;
    r.botFrameUsP99 = frameP99;
    r.botFps = seconds > 0 ? frames / seconds / (4.0 * rooms) : 0;
    return r;
}

void report(benchmark::State& state, int rooms, const RoomsResult& r) {
    state.counters["rooms"] = rooms;
    state.counters["players_in_rooms"] = r.playersInRooms;
    state.counters["service_p99_ms"] = r.p99Ms;
    state.counters["service_cpu_pct"] = r.serviceCpuPct;
    state.counters["service_us_per_msg"] = r.serviceUsPerMessage;
    state.counters["delivered_per_s"] = r.deliveredPerSecond;
    state.counters["bot_cpu_pct_per_player"] = r.botCpuPctPerPlayer;
    state.counters["bot_frame_us_mean"] = r.botFrameUsMean;
    state.counters["bot_frame_us_p99"] = r.botFrameUsP99;
    state.counters["bot_fps"] = r.botFps;
    state.counters["service_cores"] = r.serviceCores;
}

bool holds(const RoomsResult& r, int rooms) {
    return r.playersInRooms == 4 * rooms && r.p99Ms <= kP99LimitMs && r.botFps >= kLeastFpsShare * kBotFps;
}

// Argument: rooms of four bot players.
void BM_RoomsOfPlayingBots(benchmark::State& state) {
    for (auto _ : state) {
        const int rooms = static_cast<int>(state.range(0));
        report(state, rooms, playRooms(rooms));
    }
}
BENCHMARK(BM_RoomsOfPlayingBots)->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Doubles the rooms while the machine holds them (every bot in its room at
// its frame rate, the service's p99 within 5 ms), then narrows the gap to the
// first it did not hold down to an eighth; reports the most it held. Each
// room's process takes some 120 MB: at most six rooms a core are tried.
void BM_MostRoomsOfBotsThisMachineHolds(benchmark::State& state) {
    for (auto _ : state) {
        int held = 0, failed = 0;
        RoomsResult best;
        auto tryRooms = [&](int rooms) {
            const RoomsResult r = playRooms(rooms);
            const bool ok = holds(r, rooms);
            std::fprintf(stderr, "bench_bots: %d rooms: p99 %.2f ms, bots at %.1f fps, %d of %d players in rooms: %s\n",
                         rooms, r.p99Ms, r.botFps, r.playersInRooms, 4 * rooms, ok ? "held" : "not held");
            if (ok) {
                held = rooms;
                best = r;
            } else {
                failed = rooms;
            }
            return ok;
        };
        const int limit = static_cast<int>(std::thread::hardware_concurrency()) * 6;
        int rooms = 1;
        while (tryRooms(rooms) && rooms < limit) rooms = std::min(rooms * 2, limit);
        while (failed > 0 && failed - held > std::max(1, held / 8)) tryRooms((held + failed) / 2);
        report(state, held, best);
        state.counters["rooms_not_held"] = failed;  // 0: the limit was held
    }
}
BENCHMARK(BM_MostRoomsOfBotsThisMachineHolds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The synthetic load on the same number of rooms, for its figure per message.
// Arguments: rooms.
void BM_SyntheticLoadOnAsManyRooms(benchmark::State& state) {
    for (auto _ : state) {
        const CoreSplit cores = splitCores();
        std::optional<OnCores> on(std::in_place, cores.service);
        Service service;
        on.emplace(cores.clients);  // the load's threads
        st::LoadOptions o;
        o.port = service.port();
        o.rooms = static_cast<int>(state.range(0));
        o.playersPerRoom = 4;
        o.threads = 4;
        o.seconds = kMeasureSeconds;
        double cpu = 0, cpuStart = 0;
        o.onPhase = [&](const std::string& phase) {
            if (phase == "measuring") cpuStart = service.cpuSeconds();
            if (phase == "measured") cpu = service.cpuSeconds() - cpuStart;
        };
        const st::LoadReport r = st::runLoad(o);
        const double delivered = static_cast<double>(r.streamsReceived + r.callsReceived);
        state.counters["service_p99_ms"] = r.latencyP99Ms;
        state.counters["service_cpu_pct"] = 100 * cpu / r.seconds;
        state.counters["service_us_per_msg"] = delivered > 0 ? 1e6 * cpu / delivered : 0;
        state.counters["delivered_per_s"] = r.outPerSecond();
        state.counters["service_cores"] = cores.serviceCores;
    }
}
BENCHMARK(BM_SyntheticLoadOnAsManyRooms)->Arg(8)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
