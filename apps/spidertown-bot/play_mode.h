#pragma once
// spidertown-bot --play: bot players of the real game in this process, each
// a game client of its own, against a room service; one JSON line at the end
// with what they did and what their frames cost.
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bots/room_list.h"
#include "platform/net/room_client_settings.h"

namespace st {

struct PlayOptions {
    int players = 4;
    // No address: a service inside this process on the settings' port (0:
    // any free one), or the one another process already runs there.
    RoomClientSettings service;
    std::string room;            // empty: any room of the main menu's version
    std::string level = "Hra";   // the town of rooms the bots create
    int roundSeconds = 300;      // of rooms the bots create
    int rounds = 0;              // rooms each bot plays before the run ends; 0: until `seconds`
    double seconds = 60;
    double framesPerSecond = 60;
    std::uint64_t seed = 1;
    bool hunt = false;  // every bot after the others' spiders
    // Now and then while playing: how many bots are in a room.
    std::function<void(int inRooms, int players)> onProgress;
    // Once, before play: the address of the service inside this process, if it runs one.
    std::function<void(const std::string& address)> onServiceStarted;
};

struct PlayedBot {
    std::string name, room;
    int kills = 0, falls = 0, deaths = 0, wrecked = 0, score = 0, rounds = 0;
    bool reachedService = false;
    std::vector<ListedPlayer> lastList;
    bool lastRoundOver = false;
};

struct PlayReport {
    double seconds = 0;
    std::vector<PlayedBot> bots;
    std::uint64_t frames = 0;
    double frameMeanMicros = 0, frameP99Micros = 0, frameMaxMicros = 0;
    double cpuSeconds = 0;  // of this process over the run
    int inRooms() const;    // bots that got into a room at least once
    bool unreachable() const;
    std::string json() const;
};

PlayReport runPlay(const PlayOptions& options, const volatile std::sig_atomic_t& stop);

}  // namespace st
