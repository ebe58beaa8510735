// A lone player's game fills its room with bots of its own from the pause
// menu, over UDP against the real room service, on the wall clock: the bots
// come in as players named so that people can tell them apart, keep a place
// free, leave one by one as people take the free place, and go with the game
// when it leaves.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bots/bot_host.h"
#include "content/game_scenes.h"
#include "content/headless_systems.h"
#include "core/keys/preference_keys.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/WorkerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "platform/imgui/gui_driver.h"
#include "platform/net/room_client.h"
#include "room_service_process.h"

namespace st::test {
namespace {

constexpr const char* kFill = "FILL WITH BOTS";

// A headless game as the desktop game builds its engine: the room client and the game's bots.
struct Game {
    std::unique_ptr<Engine> engine;
    RoomClient* room = nullptr;
    BotHost* bots = nullptr;

    Game(const std::string& player, std::uint16_t port, bool withBots) {
        EngineConfig config;
        config.echoLog = false;
        config.clock = std::make_unique<RealClock>();
        engine = std::make_unique<Engine>(std::move(config));
        installHeadlessSystems(*engine);
        RoomClientSettings settings;
        settings.serverAddress = "127.0.0.1";
        settings.port = port;
        room = &engine->addSystem(std::make_unique<RoomClient>(*engine, settings));
        room->session().setPlayerName(player);
        room->setAutomaticallySyncScene(true);
        if (withBots) bots = &engine->addSystem(std::make_unique<BotHost>(*engine, settings));
        registerGameScenes(*engine);
        writePref(engine->prefs(), keys::kSingle, 0);
        engine->frame();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const RoomPlayer& p : room->players()) out.push_back(p.name());
        return out;
    }
    const GuiControl* fillButton() { return GuiDriver(*engine).find(kFill, ControlKind::Button); }
};

class GameBots : public ::testing::Test {
protected:
    // Frames every game, as fast as the game would draw them, until `done` or `seconds` of wall time.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (Game* g : games) g->engine->frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return done();
    }

    RoomServiceProcess service{ROOMD_BINARY};
    std::vector<Game*> games;
};

bool isBot(const std::string& name) { return name.rfind("BOT ", 0) == 0; }

TEST_F(GameBots, TheLonePlayersPauseMenuFillsTheRoomWithBotsThatMakeWayForPeople) {
    ASSERT_GT(service.port(), 0) << "spidertown-roomd did not start";
    Game anna("Anna", service.port(), true);
    games.push_back(&anna);
    ASSERT_TRUE(anna.room->connectUsingSettings(WorkerMenu::kGameVersion));
    ASSERT_TRUE(runUntil([&] { return anna.room->session().inLobby(); }, 10));
    const RoomOptions options = lobbyRoomOptions("Hra");
    anna.room->session().createRoom("HOME", options);
    ASSERT_TRUE(runUntil([&] { return anna.room->inRoom(); }, 10));
    anna.room->loadLevel("Hra");
    ASSERT_TRUE(runUntil([&] { return anna.fillButton() != nullptr; }, 10)) << "the pause menu offers the bots";
    EXPECT_TRUE(anna.fillButton()->enabled);

    ASSERT_TRUE(GuiDriver(*anna.engine).click(kFill));
    const int filled = options.maxPlayers - 1;  // one place stays free for a person
    ASSERT_TRUE(runUntil([&] { return static_cast<int>(anna.names().size()) == filled; }, 20)) << "bots come in";
    std::vector<std::string> names = anna.names();
    EXPECT_EQ(std::count_if(names.begin(), names.end(), isBot), filled - 1) << "all but Anna are bots";
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "each bot a name of its own";
    ASSERT_TRUE(runUntil([&] { return anna.fillButton() && !anna.fillButton()->enabled; }, 5)) << "no place left to fill";
    // They play: each chose the battle from its own pause menu.
    ASSERT_TRUE(runUntil(
        [&] {
            const auto& players = findRoomManager(*anna.engine)->allPlayers;
            return std::count_if(players.begin(), players.end(), [](const RoomPlayer& p) {
                       return isBot(p.name()) && propertyString(p.properties(), room::kTeamName) == room::kTeamA;
                   }) == filled - 1;
        },
        15))
        << "the bots are listed as players in the battle";

    // A person takes the free place: a bot leaves to free it again, one
    // only, even while the news of its going is slow to come round (the
    // service held still a moment, as on a busy machine).
    Game bert("Bert", service.port(), false);
    games.push_back(&bert);
    bert.room->connectUsingSettings(WorkerMenu::kGameVersion);
    ASSERT_TRUE(runUntil([&] { return bert.room->session().inLobby(); }, 10));
    bert.room->session().joinRoom("HOME");
    ASSERT_TRUE(runUntil(
        [&] {
            const auto n = anna.names();
            return std::find(n.begin(), n.end(), "Bert") != n.end();
        },
        10));
    ASSERT_EQ(kill(service.pid(), SIGSTOP), 0);
    runUntil([] { return false; }, 1);
    ASSERT_EQ(kill(service.pid(), SIGCONT), 0);
    const double ttlSeconds = options.playerTtlMs / 1000.0;
    ASSERT_TRUE(runUntil(
        [&] {
            const auto n = anna.names();
            return static_cast<int>(n.size()) == filled && std::count_if(n.begin(), n.end(), isBot) == filled - 2;
        },
        10 + ttlSeconds))
        << "one bot made way";
    EXPECT_EQ(anna.bots->bots(), filled - 2);

    // Anna leaves: her bots go with her.
    ASSERT_TRUE(GuiDriver(*anna.engine).click(findRoomManager(*anna.engine)->polePrekladu3[0]));
    ASSERT_TRUE(runUntil([&] { return anna.bots->bots() == 0; }, 10)) << "her bots left with her";
    ASSERT_TRUE(runUntil([&] { return bert.names() == std::vector<std::string>{"Bert"}; }, 10 + ttlSeconds));
}

}  // namespace
}  // namespace st::test
