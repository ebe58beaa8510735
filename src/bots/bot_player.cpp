#include "bots/bot_player.h"

#include "bots/bot_sight.h"
#include "core/keys/preference_keys.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/WorkerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/imgui/gui_driver.h"
#include "platform/imgui/gui_system.h"
#include "platform/net/room_client.h"
#include "world/Destrukce_domu.h"

namespace st {

namespace {

constexpr double kRetrySeconds = 2;        // between a failed or ended connection and the next
constexpr double kWreckCreditSeconds = 10; // a house that falls this soon after the bot was at it is its doing
constexpr int kSpecies = 8;

}  // namespace

BotPlayer::BotPlayer(Engine& engine, BotSettings settings)
    : engine_(engine), room_(engine.findSystem<RoomClient>()), settings_(std::move(settings)), brain_(settings_.seed) {
    if (settings_.hunt) brain_.huntEverywhere();
    // As the lobby leaves them for a room: multiplayer, and a spider of the bot's own.
    writePref(engine.prefs(), keys::kSingle, 0);
    Random pick(settings_.seed ^ 0x5bd1e995u);
    writePref(engine.prefs(), keys::kSelectedDino, pick.range(0, kSpecies));
    if (room_) {
        room_->setAutomaticallySyncScene(true);
        // The room client came first, so it goes first when the engine ends.
        room_->addListener(this);
    }
}

void BotPlayer::endFrame(Engine& engine) {
    if (!room_) return;
    if (leaving_ && !room_->connected() && !room_->session().connecting()) gone_ = true;
    if (settings_.findRooms && !leaving_ && !gone_) findRoom(engine);
    play(engine);
}

// ---------------------------------------------------------------- into a room

void BotPlayer::findRoom(Engine& engine) {
    if (room_->connected() || room_->session().connecting()) return;
    // Back in the menu first, as a person who has left a room.
    if (RoomMultiplayerMenu* manager = findRoomManager(engine); manager && manager->fadeDir != 1) return;
    if (engine.time().unscaledTime < nextConnectAt_) return;
    nextConnectAt_ = engine.time().unscaledTime + kRetrySeconds;
    // As the menu's multiplayer button does: the room left behind held them back.
    room_->setMessageQueueRunning(true);
    room_->connectUsingSettings(settings_.route.gameVersion);
}

void BotPlayer::onJoinedLobby() {
    if (!settings_.findRooms || leaving_) return;
    if (settings_.route.room.empty())
        room_->session().joinRandomRoom();
    else
        room_->session().joinRoom(settings_.route.room);
}

void BotPlayer::createRoom() {
    RoomOptions options = lobbyRoomOptions(settings_.route.level);
    options.properties[room::kRoundDuration] = NetValue(settings_.route.roundSeconds);
    options.properties[room::kGameMode] = NetValue(settings_.route.gameMode);
    // No name: the service picks one.
    room_->session().createRoom(settings_.route.room, options);
}

void BotPlayer::onJoinRoomFailed(FailureCode code, const std::string&) {
    if (code == FailureCode::RoomFull) {
        room_->disconnect();  // and try again later, if it comes back
        return;
    }
    createRoom();
}

void BotPlayer::onJoinRandomFailed(FailureCode, const std::string&) { createRoom(); }

// Someone made the room first: join theirs.
void BotPlayer::onCreateRoomFailed(FailureCode, const std::string&) { onJoinedLobby(); }

void BotPlayer::onCreatedRoom() { room_->loadLevel(settings_.route.level); }

// Every round is a room of its own (a round ends by leaving): the last
// room's score is kept.
void BotPlayer::onJoinedRoom() {
    ++tally_.rounds;
    if (const CurrentRoom* current = room_->currentRoom()) tally_.lastRoom = current->name;
    bankedScore_ += lastScore_;
    lastScore_ = lastDeaths_ = 0;
    tally_.lastList.clear();
    tally_.lastRoundOver = false;
}

void BotPlayer::onConnectionFailed(ConnectFailure) {
    nextConnectAt_ = engine_.time().unscaledTime + kRetrySeconds;
    if (!settings_.comeBack) gone_ = true;
}

void BotPlayer::onConnectionLost(DisconnectCause) {
    nextConnectAt_ = engine_.time().unscaledTime + kRetrySeconds;
    const bool playedAll = settings_.rounds > 0 && tally_.rounds >= settings_.rounds;
    if (leaving_ || !settings_.comeBack || playedAll) gone_ = true;
}

// ---------------------------------------------------------------- at play

void BotPlayer::play(Engine& engine) {
    const BotSight sight = eyes_.look(engine);
    keepTally(engine, sight);
    BotOrders orders;
    if (leaving_) {
        // Through the pause menu, opened first if it is closed.
        if (sight.stage != BotSight::Stage::Away) {
            if (sight.pauseMenuOpen)
                orders.tap = sight.leaveCaption;
            else
                engine.input().tap(Key::Tab);
        }
    } else if (!resting_) {
        orders = brain_.decide(sight, engine.time().time);
    }
    Input& input = engine.input();
    input.setAxis(Axis::Vertical, orders.forward);
    input.setAxis(Axis::Horizontal, orders.turn);
    if (orders.attack) input.tap(Key::Space);
    if (!orders.tap.empty() && findGui(engine)) GuiDriver(engine).tap(orders.tap);
}

void BotPlayer::keepTally(Engine& engine, const BotSight& sight) {
    if (sight.stage == BotSight::Stage::Away) return;
    // The list as it stood before leaving: once the client has asked to go,
    // the room manager clears its own score for a round it will not play.
    if (room_->connected()) {
        tally_.lastList = roomList(engine);
        tally_.lastRoundOver = sight.roundOver;
    }
    for (const FeedNotice& n : feed_.newNotices(engine))
        if (n.actor == sight.playerName) {
            if (n.verb == "killed") ++tally_.kills;
            if (n.verb == "fell down") ++tally_.falls;
        }

    const PropertyTable& own = room_->localPlayer().properties();
    if (auto score = propertyInt(own, room::kKills)) lastScore_ = *score;
    tally_.score = bankedScore_ + lastScore_;
    if (auto deaths = propertyInt(own, room::kDeaths)) {
        if (*deaths > lastDeaths_) tally_.deaths += *deaths - lastDeaths_;
        lastDeaths_ = *deaths;
    }

    const double now = engine.time().time;
    auto fell = [](const Destrukce_domu* house) {
        return !house || house->state == Destrukce_domu::HIT_DESTROY || house->state == Destrukce_domu::DESTROY;
    };
    // The house it stands in, wrecking it.
    const auto& target = brain_.target();
    if (sight.stage == BotSight::Stage::Playing && target && target->kind == SeenThing::Kind::Building &&
        target->distance <= 0)
        if (GameObject* o = engine.find(target->name))
            if (auto* house = o->getComponent<Destrukce_domu>(); house && !fell(house)) {
                std::erase_if(touched_, [house](const Touched& t) { return t.house.get() == house; });
                touched_.push_back({house, now});
            }
    std::erase_if(touched_, [&](const Touched& t) {
        const bool down = fell(t.house.get());
        if (down && now - t.at <= kWreckCreditSeconds) ++tally_.wrecked;
        return down || now - t.at > kWreckCreditSeconds;
    });
}

}  // namespace st
