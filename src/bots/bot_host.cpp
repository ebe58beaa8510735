#include "bots/bot_host.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/net/room_client.h"

namespace st {

namespace {

// Kept open so that a person can still join the room.
constexpr int kPlacesForPeople = 1;

// A player who dropped (a bot that left) keeps its place a while, but is not one who came.
int activePlayers(const RoomClient& room) {
    const auto players = room.players();
    return static_cast<int>(std::count_if(players.begin(), players.end(), [](const RoomPlayer& p) { return !p.isInactive(); }));
}

}  // namespace

BotHost::BotHost(Engine& game, RoomClientSettings service)
    : game_(game), service_(std::move(service)), nextSeed_(game.random().nextBits()) {
    // The game's service: the one inside it (or the other game that runs it) is on loopback.
    if (service_.serverAddress.empty()) service_.serverAddress = "127.0.0.1";
}

BotHost::~BotHost() = default;

// Bots made but not yet counted among the room's players.
int BotHost::arriving() const {
    return static_cast<int>(std::count_if(bots_.begin(), bots_.end(), [](const auto& b) {
        return !b->room().inRoom() && !b->bot().gone();
    }));
}

int BotHost::placesToFill() const {
    const RoomClient* room = game_.findSystem<RoomClient>();
    const CurrentRoom* current = room ? room->currentRoom() : nullptr;
    if (!current || current->maxPlayers <= 0) return 0;
    const int players = static_cast<int>(room->players().size());
    return std::max(0, current->maxPlayers - kPlacesForPeople - players - arriving());
}

void BotHost::fill() {
    const RoomClient* room = game_.findSystem<RoomClient>();
    const CurrentRoom* current = room ? room->currentRoom() : nullptr;
    for (int n = placesToFill(); n > 0 && current; --n) {
        BotClientSettings s;
        s.playerName = botName(nextName_++);
        s.service = service_;
        s.bot.seed = nextSeed_++;
        s.bot.route.gameVersion = room->session().gameVersion();
        s.bot.route.room = current->name;
        s.bot.comeBack = false;
        bots_.push_back(std::make_unique<BotClient>(std::move(s)));
    }
}

// The newest bot still playing goes first.
void BotHost::sendOneAway() {
    for (auto it = bots_.rbegin(); it != bots_.rend(); ++it)
        if ((*it)->room().inRoom() && !(*it)->bot().leaving()) {
            makingWay_.insert((*it)->room().localPlayer().actorNumber());
            (*it)->bot().leave();
            return;
        }
}

void BotHost::endFrame(Engine&) {
    for (auto& b : bots_) b->frame();

    const RoomClient* room = game_.findSystem<RoomClient>();
    const CurrentRoom* current = room ? room->currentRoom() : nullptr;
    if (!current) {
        // The game left its room: its bots go with it.
        for (auto& b : bots_) b->bot().leave();
        makingWay_.clear();
    } else {
        const auto players = room->players();
        std::erase_if(makingWay_, [&](std::int32_t actor) {
            return std::none_of(players.begin(), players.end(),
                                [actor](const RoomPlayer& p) { return p.actorNumber() == actor && !p.isInactive(); });
        });
        if (makingWay_.empty() && activePlayers(*room) >= current->maxPlayers) sendOneAway();
    }
    std::erase_if(bots_, [](const auto& b) { return b->bot().gone(); });
}

}  // namespace st
