#pragma once
// A bot player: it sits in a game's engine in place of the person, and at
// the end of every frame looks at the game (bot_sight.h), lets its brain
// decide (bot_brain.h) and works the controls for the next frame as a person
// would: the stick through the gamepad axes, the lunge through its key, the
// pause menu's buttons by tapping them.
//
// It can also find its own way into a room: connect to the service, join
// the named room (created with the main menu's options when there is none)
// or any room of the version (one is created when none has a place), and
// after a round, or a lost connection, do it all again.
//
// Add it to an engine after its room client. It keeps a tally of what its
// player did.
#include <cstdint>
#include <string>
#include <vector>

#include "bots/bot_brain.h"
#include "bots/kill_feed_reader.h"
#include "bots/room_list.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/net/room_callbacks.h"

namespace st {

class Destrukce_domu;
class RoomClient;

struct BotRoute {
    std::string gameVersion = "0.9";  // the main menu's lobby
    std::string room;                 // empty: any room of the version
    std::string level = "Hra";        // the town of a room the bot creates
    int roundSeconds = 300;
    std::string gameMode = "DM";
};

struct BotSettings {
    std::uint64_t seed = 1;
    // False: the bot plays in whatever room its client is put into.
    bool findRooms = true;
    BotRoute route;
    // After the other spiders wherever they are.
    bool hunt = false;
    // After a round, or a room it could not get into, it finds another;
    // without, it stays out.
    bool comeBack = true;
    // Rooms it plays before it stays out; 0: no end.
    int rounds = 0;
};

// What the bot's player did over all its rounds.
struct BotTally {
    int kills = 0;
    int falls = 0;  // deaths of its own doing: a kill volume, no killer
    int deaths = 0;
    int wrecked = 0;  // houses it was wrecking when they fell
    int score = 0;    // the players' "Kills" at the end of each round, added up
    int rounds = 0;   // rooms it got into
    std::string lastRoom;
    // The last room's list as the bot last saw it there, and whether its round had ended.
    std::vector<ListedPlayer> lastList;
    bool lastRoundOver = false;
};

class BotPlayer : public EngineSystem, private RoomCallbacks {
public:
    BotPlayer(Engine& engine, BotSettings settings);

    const BotTally& tally() const { return tally_; }
    const BotBrain& brain() const { return brain_; }
    // Hands off the controls (the stick at rest) while set.
    void rest(bool on) { resting_ = on; }
    // Leaves the room through the pause menu and stays out.
    void leave() { leaving_ = true; }
    bool leaving() const { return leaving_; }
    // Out of rooms for good: it left, or it was not to come back.
    bool gone() const { return gone_; }

    void endFrame(Engine& engine) override;

private:
    void findRoom(Engine& engine);
    void play(Engine& engine);
    void keepTally(Engine& engine, const BotSight& sight);
    void onJoinedLobby() override;
    void onJoinRoomFailed(FailureCode code, const std::string& message) override;
    void onJoinRandomFailed(FailureCode code, const std::string& message) override;
    void onCreateRoomFailed(FailureCode code, const std::string& message) override;
    void onCreatedRoom() override;
    void onJoinedRoom() override;
    void onConnectionFailed(ConnectFailure cause) override;
    void onConnectionLost(DisconnectCause cause) override;
    void createRoom();

    Engine& engine_;
    RoomClient* room_;
    BotSettings settings_;
    BotEyes eyes_;
    BotBrain brain_;
    BotTally tally_;
    KillFeedReader feed_;
    bool resting_ = false;
    bool leaving_ = false;
    bool gone_ = false;
    double nextConnectAt_ = 0;
    int bankedScore_ = 0, lastScore_ = 0, lastDeaths_ = 0;
    struct Touched {
        Ref<Destrukce_domu> house;
        double at;
    };
    std::vector<Touched> touched_;
};

}  // namespace st
