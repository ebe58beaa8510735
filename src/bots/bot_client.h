#pragma once
// A whole game client with a bot at its controls: an engine of its own with
// the game's scenes and templates, the headless platform (no window, sound
// card or person), the game's room client and a BotPlayer. Whoever runs it
// calls frame() as often as the game would draw one; it keeps to the wall
// clock and times its own frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bots/bot_player.h"
#include "platform/net/room_client_settings.h"

namespace st {

class Engine;
class RoomClient;

struct BotClientSettings {
    std::string playerName;
    RoomClientSettings service;  // no address: the service inside this process
    BotSettings bot;
};

// What frames cost, in microseconds of wall time.
class FrameTimes {
public:
    void add(double micros);
    void merge(const FrameTimes& other);
    std::uint64_t count() const { return count_; }
    double meanMicros() const { return count_ ? total_ / static_cast<double>(count_) : 0; }
    double percentileMicros(double share) const;
    double maxMicros() const { return max_; }

private:
    static constexpr double kBucketMicros = 10;
    std::vector<std::uint64_t> buckets_ = std::vector<std::uint64_t>(10000, 0);  // up to 100 ms
    std::uint64_t count_ = 0;
    double total_ = 0, max_ = 0;
};

class BotClient {
public:
    explicit BotClient(BotClientSettings settings);
    ~BotClient();
    BotClient(const BotClient&) = delete;
    BotClient& operator=(const BotClient&) = delete;

    void frame();
    Engine& engine() { return *engine_; }
    RoomClient& room() { return *room_; }
    BotPlayer& bot() { return *bot_; }
    const BotPlayer& bot() const { return *bot_; }
    const std::string& name() const { return name_; }
    const FrameTimes& frameTimes() const { return times_; }

private:
    std::string name_;
    std::unique_ptr<Engine> engine_;
    RoomClient* room_ = nullptr;
    BotPlayer* bot_ = nullptr;
    FrameTimes times_;
};

// "BOT " and a short name, so people in a room can tell bots from players;
// the n-th of a list, numbered once the list runs out.
std::string botName(int n);

}  // namespace st
