// Four game clients, each an engine of its own with the game's scenes and
// templates, play a free-for-all round of "Hra" against a real
// spidertown-roomd over UDP on loopback, on the wall clock as the game runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "content/game_scenes.h"
#include "content/headless_systems.h"
#include "core/keys/preference_keys.h"
#include "core/kozaskript.h"
#include "multiplayer/player/PlayerDamage.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/net/room_client.h"

extern char** environ;

namespace st::test {
namespace {

// Room enough for joining and a kill on a busy machine.
constexpr int kRoundSeconds = 30;

// spidertown-roomd on a port it picks, read from the line it prints at start.
class RoomService {
public:
    RoomService() {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const char* argv[] = {ROOMD_BINARY, "--port", "0", "--io-threads", "1", "--stats-interval", "3600", nullptr};
        if (posix_spawn(&pid_, ROOMD_BINARY, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[512];
        while (port_ == 0 && lines && std::fgets(line, sizeof line, lines)) {
            const std::string text(line);
            if (auto at = text.find("listening on 127.0.0.1:"); at != std::string::npos)
                port_ = static_cast<std::uint16_t>(std::stoi(text.substr(at + 23)));
        }
        // Its later lines go nowhere; the pipe stays open so it never blocks writing.
        lines_ = lines;
    }
    ~RoomService() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (lines_) std::fclose(lines_);
    }
    std::uint16_t port() const { return port_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
    FILE* lines_ = nullptr;
};

struct Client {
    std::unique_ptr<Engine> engine;
    RoomClient* room = nullptr;
    RoomMultiplayerMenu* manager() const { return findRoomManager(*engine); }
    GameObject* creature() const {
        RoomMultiplayerMenu* m = manager();
        GameObject* p = m ? m->Player.get() : nullptr;
        auto* k = p ? p->getComponentInChildren<kozaskript>(true) : nullptr;
        return k ? &k->gameObject() : nullptr;
    }
};

class UdpRound : public ::testing::Test {
protected:
    Client& add(const std::string& name, int species) {
        auto c = std::make_unique<Client>();
        EngineConfig config;
        config.echoLog = false;
        config.seed = clients.size() + 1;
        config.clock = std::make_unique<RealClock>();
        c->engine = std::make_unique<Engine>(std::move(config));
        Engine& e = *c->engine;
        installHeadlessSystems(e);
        RoomClientSettings settings;
        settings.serverAddress = "127.0.0.1";
        settings.port = service.port();
        c->room = &e.addSystem(std::make_unique<RoomClient>(e, settings));
        c->room->session().setPlayerName(name);
        c->room->setAutomaticallySyncScene(true);
        registerGameScenes(e);
        writePref(e.prefs(), keys::kSingle, 0);
        writePref(e.prefs(), keys::kSelectedDino, species);
        e.frame();
        clients.push_back(std::move(c));
        return *clients.back();
    }

    // Frames every client as the game does, until `done` or `seconds` of wall time.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& c : clients) c->engine->frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return done();
    }
    void runFor(double seconds) {
        runUntil([] { return false; }, seconds);
    }

    // The list a client shows: each player's name, "Kills" and "Deaths", in its order.
    static std::vector<std::tuple<std::string, int, int>> list(Client& c) {
        std::vector<std::tuple<std::string, int, int>> out;
        for (const RoomPlayer& p : c.manager()->allPlayers)
            out.emplace_back(p.name(), propertyInt(p.properties(), room::kKills).value_or(-1),
                             propertyInt(p.properties(), room::kDeaths).value_or(-1));
        return out;
    }

    RoomService service;
    std::vector<std::unique_ptr<Client>> clients;  // after the service: gone before it stops
};

TEST_F(UdpRound, FourClientsPlayARoundWithAKillAndAgreeOnTheListsAtTheEnd) {
    ASSERT_GT(service.port(), 0) << "spidertown-roomd did not start";
    Client& a = add("Anna", 0);
    ASSERT_TRUE(a.room->connectUsingSettings("0.9"));
    ASSERT_TRUE(runUntil([&] { return a.room->session().inLobby(); }, 10));
    RoomOptions options;
    options.maxPlayers = 4;
    options.playerTtlMs = 5000;
    options.properties = {{room::kMapName, NetValue("Hra")},
                          {room::kRoundDuration, NetValue(kRoundSeconds)},
                          {room::kGameMode, NetValue(room::kFreeForAll)}};
    a.room->session().createRoom("UDP ROUND", options);
    ASSERT_TRUE(runUntil([&] { return a.room->inRoom(); }, 10));
    a.room->loadLevel("Hra");
    for (auto [name, species] : {std::pair{"Bert", 1}, std::pair{"Cleo", 2}, std::pair{"Dan", 3}}) {
        Client& c = add(name, species);
        c.room->connectUsingSettings("0.9");
        ASSERT_TRUE(runUntil([&] { return c.room->session().inLobby(); }, 10)) << name;
        c.room->session().joinRoom("UDP ROUND");
    }
    ASSERT_TRUE(runUntil(
        [&] {
            for (auto& c : clients)
                if (!c->manager()) return false;
            return true;
        },
        20));
    for (auto& c : clients) c->manager()->joinTeam(c->manager()->team_1.teamName, "battle");
    ASSERT_TRUE(runUntil(
        [&] {
            for (auto& c : clients)
                if (c->engine->findObjectsOfType<PlayerDamage>().size() != 4) return false;
            return true;
        },
        10))
        << "every client holds every player's spider";

    // Anna's spider lunges at Bert's until he falls: three hits kill.
    Client& b = *clients[1];
    const Vec3 start{-5, 1.05f, -10};
    kozaskript& spider = *a.creature()->getComponent<kozaskript>();
    auto bertsDeaths = [&] { return propertyInt(b.room->localPlayer().properties(), room::kDeaths).value_or(0); };
    for (int attack = 0; attack < 5 && bertsDeaths() == 0 && b.creature(); ++attack) {
        b.creature()->transform().setPosition(start + Vec3{0, 0, 4});
        a.creature()->transform().setPosition(start);
        a.creature()->transform().setRotation(Quat::identity());
        runFor(0.6);  // Bert's copy on Anna's client follows his stream
        spider.attack();
        runFor(spider.dobaUtoku + 0.3);
    }
    ASSERT_EQ(bertsDeaths(), 1) << "Bert was killed";

    ASSERT_TRUE(runUntil(
        [&] {
            for (auto& c : clients)
                if (!c->manager()->roundEnded) return false;
            return true;
        },
        kRoundSeconds + 10))
        << "the round ends on every client";
    // The last property changes reach everyone well before the restart (5 s on) disconnects.
    const auto expected = list(a);
    ASSERT_EQ(expected.size(), 4u);
    runUntil(
        [&] {
            for (auto& c : clients)
                if (list(*c) != list(a)) return false;
            return true;
        },
        3);
    // "Kills" is the score in free-for-all: the kill's point, or a combo total that replaced it.
    for (const auto& [name, kills, deaths] : expected) {
        if (name == "Anna") {
            EXPECT_GE(kills, 1);
        }
        EXPECT_EQ(deaths, name == "Bert" ? 1 : 0) << name;
    }
    for (auto& c : clients) {
        EXPECT_EQ(list(*c), expected) << c->room->localPlayer().name();
        EXPECT_EQ(c->manager()->finalText, a.manager()->finalText) << c->room->localPlayer().name();
    }
    EXPECT_EQ(a.manager()->finalText, std::get<0>(expected.front()) + " is Winner... Restarting");
}

}  // namespace
}  // namespace st::test
