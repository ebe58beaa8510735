#pragma once
// The game's own bots for a lone player (RoomBots): a press of the pause
// menu's control brings bots into the room until one place is left, so a
// person can still come in; when people have taken that place, a bot leaves
// to free it again. The bots are whole headless game clients (BotClient)
// run by the game process itself, a frame of theirs after each of the game's,
// and they follow the game's room only: when it leaves the room, or the
// round ends, they go too.
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "bots/bot_client.h"
#include "multiplayer/room/room_bots.h"
#include "platform/net/room_client_settings.h"

namespace st {

class Engine;

class BotHost : public RoomBots {
public:
    // `service`: the settings of the game's own room client.
    BotHost(Engine& game, RoomClientSettings service);
    ~BotHost() override;

    int placesToFill() const override;
    void fill() override;
    int bots() const { return static_cast<int>(bots_.size()); }
    const std::vector<std::unique_ptr<BotClient>>& clients() const { return bots_; }

    void endFrame(Engine& engine) override;

private:
    int arriving() const;
    void sendOneAway();

    Engine& game_;
    RoomClientSettings service_;
    std::vector<std::unique_ptr<BotClient>> bots_;
    // Bots sent away that the game's room still counts as playing (by actor
    // number): one made way for each person, not one a frame until the news
    // of the first has come round.
    std::set<std::int32_t> makingWay_;
    std::uint64_t nextSeed_;
    int nextName_ = 0;
};

}  // namespace st
