/*
 * Builds a game client around an engine of its own and measures what its frames cost. The
 * constructor adds the platform, room client, scenes and bot in a fixed order. After that, each
 * frame() runs the engine once and files the elapsed time in a histogram, so percentiles can be
 * read without keeping single samples.
 */
#include "bots/bot_client.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "content/game_scenes.h"
#include "content/headless_systems.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/net/room_client.h"

namespace st {

// ---------------------------------------------------------------- frame times

void FrameTimes::add(double micros) {
    // A frame of 37 micros lands in bucket 3; one of 100 ms or more goes into the last bucket,
    // though total_ and max_ keep its true length.
    const auto bucket = static_cast<std::size_t>(std::max(0.0, micros) / kBucketMicros);
    ++buckets_[std::min(bucket, buckets_.size() - 1)];
    ++count_;
    total_ += micros;
    max_ = std::max(max_, micros);
}

void FrameTimes::merge(const FrameTimes& other) {
    for (std::size_t i = 0; i < buckets_.size(); ++i) buckets_[i] += other.buckets_[i];
    count_ += other.count_;
    total_ += other.total_;
    max_ = std::max(max_, other.max_);
}

double FrameTimes::percentileMicros(double share) const {
    if (count_ == 0) return 0;
    // With 4 samples, share 0.5 gives want 2, so the third smallest is sought; in bucket 3 it
    // reads as 35, the bucket's middle. Share 1 is never exceeded and ends at max_.
    const auto want = static_cast<std::uint64_t>(share * static_cast<double>(count_));
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        seen += buckets_[i];
        if (seen > want) return (static_cast<double>(i) + 0.5) * kBucketMicros;
    }
    return max_;
}

// ---------------------------------------------------------------- the client

BotClient::BotClient(BotClientSettings settings) : name_(settings.playerName) {
    EngineConfig config;
    // Not the brain's seed: the game draws from a stream of its own.
    config.seed = settings.bot.seed ^ 0x9e3779b97f4a7c15ull;
    config.echoLog = false;
    config.clock = std::make_unique<RealClock>();
    engine_ = std::make_unique<Engine>(std::move(config));
    installHeadlessSystems(*engine_);
    // Must be added before BotPlayer, whose constructor looks the room client up and which idles
    // without it.
    room_ = &engine_->addSystem(std::make_unique<RoomClient>(*engine_, settings.service));
    room_->session().setPlayerName(name_);
    registerGameScenes(*engine_);
    bot_ = &engine_->addSystem(std::make_unique<BotPlayer>(*engine_, settings.bot));
}

BotClient::~BotClient() = default;

void BotClient::frame() {
    const auto start = std::chrono::steady_clock::now();
    engine_->frame();
    times_.add(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
}

std::string botName(int n) {
    static constexpr std::array<const char*, 16> kNames = {"Ada", "Bo",  "Cy",  "Dot", "Eli", "Flo", "Gus", "Hal",
                                                           "Ivy", "Jo",  "Kit", "Lu",  "Max", "Ned", "Oz",  "Pip"};
    const int count = static_cast<int>(kNames.size());
    std::string name = "BOT ";
    name.append(kNames[n % count]);
    // 0 gives "BOT Ada", 16 gives "BOT Ada 2"; n must not be negative, as it indexes the list.
    if (n >= count) name.append(" ").append(std::to_string(n / count + 1));
    return name;
}

}  // namespace st
