/*
 * Plays a set of bot clients on one thread and sums up what they did. runPlay settles which
 * service to use, builds the clients, steps each of them once a tick until time, the stop flag or
 * the bots themselves end the run, and copies tallies and frame times into a PlayReport. The
 * report's methods work on that copy alone, so they need no living client. Within runPlay a bot's
 * index ties together its client, its seed and its entry in reached.
 */
#include "play_mode.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "bots/bot_client.h"
#include "platform/net/embedded_room_service.h"
#include "platform/net/room_client.h"

namespace st {

namespace {

using Clock = std::chrono::steady_clock;

// Seeds beyond this many share their names.
constexpr std::uint64_t kNameCycle = 100000;

// User and system time of all threads of the process, so a service embedded here is counted along
// with the bots.
double processCpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}

}  // namespace

int PlayReport::inRooms() const {
    return static_cast<int>(std::count_if(bots.begin(), bots.end(), [](const PlayedBot& b) { return b.rounds > 0; }));
}

// none_of is true for an empty list, hence the first test: a report without bots is not called
// unreachable. A single bot that connected is enough to make this false.
bool PlayReport::unreachable() const {
    return !bots.empty() && std::none_of(bots.begin(), bots.end(), [](const PlayedBot& b) { return b.reachedService; });
}

std::string PlayReport::json() const {
    nlohmann::json j;
    j["mode"] = "play";
    j["players"] = bots.size();
    j["in_rooms"] = inRooms();
    j["seconds"] = seconds;
    int kills = 0, falls = 0, deaths = 0, wrecked = 0, score = 0;
    nlohmann::json each = nlohmann::json::array();
    for (const PlayedBot& b : bots) {
        kills += b.kills;
        falls += b.falls;
        deaths += b.deaths;
        wrecked += b.wrecked;
        score += b.score;
        nlohmann::json list = nlohmann::json::array();
        for (const ListedPlayer& p : b.lastList)
            list.push_back({{"name", p.name}, {"team", p.team}, {"score", p.score}, {"deaths", p.deaths}});
        each.push_back({{"name", b.name}, {"room", b.room}, {"rounds", b.rounds}, {"kills", b.kills},
                        {"falls", b.falls}, {"deaths", b.deaths}, {"buildings_destroyed", b.wrecked}, {"score", b.score},
                        {"round_over", b.lastRoundOver}, {"list", list}});
    }
    j["kills"] = kills;
    j["falls"] = falls;
    j["deaths"] = deaths;
    j["buildings_destroyed"] = wrecked;
    j["score"] = score;
    j["frames"] = frames;
    j["frame_us_mean"] = frameMeanMicros;
    j["frame_us_p99"] = frameP99Micros;
    j["frame_us_max"] = frameMaxMicros;
    // The share of one core per bot: 30 CPU seconds over a 60 second run with 4 bots are 30 / 60 /
    // 4 = 0.125, printed as 12.5. No bots or no elapsed time gives 0 instead of a division by
    // zero.
    const double perPlayer = bots.empty() || seconds <= 0 ? 0 : cpuSeconds / seconds / static_cast<double>(bots.size());
    j["cpu_pct_per_player"] = 100 * perPlayer;
    j["bots"] = each;
    // Without an indent argument dump puts everything on one line, as the program's output
    // requires.
    return j.dump();
}

PlayReport runPlay(const PlayOptions& o, const volatile std::sig_atomic_t& stop) {
    // A copy, because the address and port found below are written into it while the caller's
    // options stay as they were.
    RoomClientSettings service = o.service;
    std::unique_ptr<EmbeddedRoomService> embedded;
    if (service.serverAddress.empty()) {
        // One service for all the bots; when the port is taken, the service there.
        embedded = std::make_unique<EmbeddedRoomService>(service.port);
        // If the start fails, the port stays as asked and the loopback address set below leads the
        // bots to whoever holds it.
        if (embedded->start()) {
            // Port 0 asks for any free one, so the clients need the number actually bound.
            service.port = embedded->port();
            if (o.onServiceStarted) o.onServiceStarted("127.0.0.1:" + std::to_string(service.port));
        }
        service.serverAddress = "127.0.0.1";
    }
    std::vector<std::unique_ptr<BotClient>> clients;
    for (int i = 0; i < o.players; ++i) {
        // The remainder is taken in 64 bits before narrowing to int. From seed 99999 two bots get
        // the name numbers 99999 and 0, while their seeds go on to 100000.
        BotClientSettings s;
        // Named after its seed: bots of processes with other seeds differ in name too.
        s.playerName = botName(static_cast<int>((o.seed + static_cast<std::uint64_t>(i)) % kNameCycle));
        s.service = service;
        s.bot.seed = o.seed + static_cast<std::uint64_t>(i);
        s.bot.route.room = o.room;
        s.bot.route.level = o.level;
        s.bot.route.roundSeconds = o.roundSeconds;
        s.bot.hunt = o.hunt;
        s.bot.rounds = o.rounds;
        clients.push_back(std::make_unique<BotClient>(std::move(s)));
    }
    // Once set, an entry stays set, so a bot whose connection is later lost still counts as having
    // reached the service.
    std::vector<bool> reached(clients.size(), false);

    // Read after the clients are built, so that setting them up is not charged to the run.
    const double cpuAtStart = processCpuSeconds();
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    const auto tick = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / o.framesPerSecond));
    auto nextFrame = start;
    auto nextProgress = start + std::chrono::seconds(5);
    auto allGone = [&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->bot().gone(); });
    };
    // Checked once a tick, so a stop request lets the current round of frames and its sleep
    // finish.
    while (Clock::now() < end && !stop && !allGone()) {
        for (std::size_t i = 0; i < clients.size(); ++i) {
            clients[i]->frame();
            if (clients[i]->room().connected()) reached[i] = true;
        }
        if (o.onProgress && Clock::now() >= nextProgress) {
            // Counts on from the last due time, not from now, which keeps the reports on multiples
            // of five seconds from the start.
            nextProgress += std::chrono::seconds(5);
            o.onProgress(static_cast<int>(std::count_if(clients.begin(), clients.end(),
                                                        [](const auto& c) { return c->room().inRoom(); })),
                         o.players);
        }
        // One frame of every bot a tick, as the game draws them; late ones do not catch up.
        nextFrame = std::max(nextFrame + tick, Clock::now());
        // With a tick of 10 ms, a frame due at 100 and finished at 125 makes the next one due at
        // 125, not 110, so there is no sleep and no burst of missed frames.
        std::this_thread::sleep_until(nextFrame);
    }

    PlayReport r;
    // The time really taken, which is shorter than asked for when the run ends early; the CPU
    // share is worked out from it.
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.cpuSeconds = processCpuSeconds() - cpuAtStart;
    FrameTimes all;
    for (std::size_t i = 0; i < clients.size(); ++i) {
        const BotClient& c = *clients[i];
        const BotTally& t = c.bot().tally();
        // Filled by position, so the order has to match the members of PlayedBot. Swapping two of
        // the int counts would still compile.
        r.bots.push_back({c.name(), t.lastRoom, t.kills, t.falls, t.deaths, t.wrecked, t.score, t.rounds, reached[i],
                          t.lastList, t.lastRoundOver});
        // Merged before the percentile is taken, so p99 is that of all bots' frames together and
        // not a mean of each bot's own.
        all.merge(c.frameTimes());
    }
    r.frames = all.count();
    r.frameMeanMicros = all.meanMicros();
    r.frameP99Micros = all.percentileMicros(0.99);
    r.frameMaxMicros = all.maxMicros();
    return r;
}

}  // namespace st
