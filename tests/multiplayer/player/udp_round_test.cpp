// Four game clients, each an engine of its own with the game's scenes and
// templates, play a free-for-all round of "Hra" against a real
// spidertown-roomd over UDP on loopback, on the wall clock as the game runs.
#include <gtest/gtest.h>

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
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"
#include "room_service_process.h"

namespace st::test {
namespace {

// Room enough for joining and a kill on a busy machine.
constexpr int kRoundSeconds = 30;
// How long a step may take on a loaded machine or under a sanitizer before
// the test gives up on it; waits end as soon as their condition holds.
constexpr double kPatience = 60;

struct Client {
    std::unique_ptr<Engine> engine;
    RoomClient* room = nullptr;
    RoomMultiplayerMenu* manager() const { return findRoomManager(*engine); }
    GameObject* creature() const {
        RoomMultiplayerMenu* m = manager();
        return m ? creatureOf(m->Player.get()) : nullptr;
    }
    // `other`'s spider as this client shows it, or null.
    GameObject* copyOf(const Client& other) const {
        const std::int32_t actor = other.room->localPlayer().actorNumber();
        for (PlayerDamage* d : engine->findObjectsOfType<PlayerDamage>())
            if (NetworkView* v = d->networkView(); v && v->ownerActor() == actor) return creatureOf(&d->gameObject());
        return nullptr;
    }
    static GameObject* creatureOf(GameObject* player) {
        auto* k = player ? player->getComponentInChildren<kozaskript>(true) : nullptr;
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

    // The list a client shows: each player's name, "Kills" and "Deaths", in its order.
    static std::vector<std::tuple<std::string, int, int>> list(Client& c) {
        std::vector<std::tuple<std::string, int, int>> out;
        for (const RoomPlayer& p : c.manager()->allPlayers)
            out.emplace_back(p.name(), propertyInt(p.properties(), room::kKills).value_or(-1),
                             propertyInt(p.properties(), room::kDeaths).value_or(-1));
        return out;
    }

    RoomServiceProcess service{ROOMD_BINARY};
    std::vector<std::unique_ptr<Client>> clients;  // after the service: gone before it stops
};

TEST_F(UdpRound, FourClientsPlayARoundWithAKillAndAgreeOnTheListsAtTheEnd) {
    ASSERT_GT(service.port(), 0) << "spidertown-roomd did not start";
    // Everyone waits in the lobby before the round's clock starts with the level.
    for (auto [name, species] : {std::pair{"Anna", 0}, std::pair{"Bert", 1}, std::pair{"Cleo", 2},
                                 std::pair{"Dan", 3}}) {
        Client& c = add(name, species);
        ASSERT_TRUE(c.room->connectUsingSettings("0.9")) << name;
        ASSERT_TRUE(runUntil([&] { return c.room->session().inLobby(); }, kPatience)) << name;
    }
    Client& a = *clients[0];
    Client& b = *clients[1];
    RoomOptions options;
    options.maxPlayers = 4;
    options.playerTtlMs = 5000;
    options.properties = {{room::kMapName, NetValue("Hra")},
                          {room::kRoundDuration, NetValue(kRoundSeconds)},
                          {room::kGameMode, NetValue(room::kFreeForAll)}};
    a.room->session().createRoom("UDP ROUND", options);
    ASSERT_TRUE(runUntil([&] { return a.room->inRoom(); }, kPatience));
    a.room->loadLevel("Hra");
    // The others join once the master's level has set the round's start.
    ASSERT_TRUE(runUntil([&] { return a.manager() != nullptr; }, kPatience));
    for (std::size_t i = 1; i < clients.size(); ++i) clients[i]->room->session().joinRoom("UDP ROUND");
    ASSERT_TRUE(runUntil(
        [&] {
            for (auto& c : clients)
                if (!c->manager()) return false;
            return true;
        },
        kPatience));
    for (auto& c : clients) c->manager()->joinTeam(c->manager()->team_1.teamName, "battle");
    ASSERT_TRUE(runUntil(
        [&] {
            for (auto& c : clients)
                if (c->engine->findObjectsOfType<PlayerDamage>().size() != 4) return false;
            return true;
        },
        kPatience))
        << "every client holds every player's spider";

    // Anna's spider lunges at Bert's until he falls: three hits kill. Each
    // step waits for what it needs rather than for a fixed time, since a
    // busy machine plays slower frames.
    const Vec3 start{-5, 1.05f, -10};
    kozaskript& spider = *a.creature()->getComponent<kozaskript>();
    auto bertsDeaths = [&] { return propertyInt(b.room->localPlayer().properties(), room::kDeaths).value_or(0); };
    auto bertsHealth = [&] {
        GameObject* own = b.manager()->Player.get();
        return own ? own->getComponent<PlayerDamage>()->currentHp : 0.0f;
    };
    // One client's spider as another shows it has caught up with its owner.
    auto caughtUp = [&](Client& viewer, Client& owner) {
        return runUntil(
            [&] {
                GameObject* copy = viewer.copyOf(owner);
                GameObject* own = owner.creature();
                return copy && own && distance(copy->transform().position(), own->transform().position()) < 0.05f;
            },
            kPatience);
    };
    for (int attack = 0; attack < 8 && bertsDeaths() == 0; ++attack) {
        ASSERT_TRUE(runUntil([&] { return b.creature() != nullptr; }, kPatience)) << "Bert's spider is in play";
        // Anna first: her spider on Bert's screen, gliding back from her last
        // lunge, would push his out of place.
        a.creature()->transform().setPosition(start);
        a.creature()->transform().setRotation(Quat::identity());
        ASSERT_TRUE(caughtUp(b, a)) << "Anna's spider on Bert's screen stands where hers does";
        b.creature()->transform().setPosition(start + Vec3{0, 0, 4});
        ASSERT_TRUE(caughtUp(a, b)) << "Bert's spider on Anna's screen stands where his does";
        const float healthBefore = bertsHealth();
        spider.attack();
        ASSERT_TRUE(runUntil([&] { return !spider.attackk; }, kPatience)) << "the attack ends";
        // A hit reaches Bert's client through the room service.
        runUntil([&] { return bertsHealth() < healthBefore || bertsDeaths() > 0; }, 3);
    }
    ASSERT_EQ(bertsDeaths(), 1) << "Bert was killed";
    ASSERT_FALSE(a.manager()->roundEnded) << "the round ended before the kill: a longer round is needed here";

    ASSERT_TRUE(runUntil(
        [&] {
            for (auto& c : clients)
                if (!c->manager()->roundEnded) return false;
            return true;
        },
        kRoundSeconds + kPatience))
        << "the round ends on every client";
    // The last property changes reach everyone well before the restart (5 s on) disconnects.
    auto agree = [&] {
        for (auto& c : clients)
            if (list(*c) != list(a)) return false;
        return true;
    };
    EXPECT_TRUE(runUntil(agree, 4)) << "the lists agree";
    const auto shown = list(a);
    ASSERT_EQ(shown.size(), 4u);
    // "Kills" is the score in free-for-all: the kill's point, or a combo total that replaced it.
    for (const auto& [name, kills, deaths] : shown) {
        if (name == "Anna") {
            EXPECT_GE(kills, 1);
        }
        EXPECT_EQ(deaths, name == "Bert" ? 1 : 0) << name;
    }
    for (auto& c : clients) {
        EXPECT_EQ(list(*c), shown) << c->room->localPlayer().name();
        EXPECT_EQ(c->manager()->finalText, a.manager()->finalText) << c->room->localPlayer().name();
    }
    EXPECT_EQ(a.manager()->finalText, std::get<0>(shown.front()) + " is Winner... Restarting");
}

}  // namespace
}  // namespace st::test
