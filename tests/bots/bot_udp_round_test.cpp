// Four bot players, each a whole game client, play a round of the first town
// against the real room service over UDP on the wall clock: they find the
// room, choose the battle, hunt one another until at least one falls, and at
// the round's end every client shows the same list.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bots/bot_client.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/net/room_client.h"
#include "room_service_process.h"

namespace st::test {
namespace {

constexpr int kRoundSeconds = 45;

using Row = std::tuple<std::string, int, int>;

// The list a client shows: each player's name, "Kills" and "Deaths", in its order.
std::vector<Row> listOf(BotClient& c) {
    std::vector<Row> out;
    if (RoomMultiplayerMenu* m = findRoomManager(c.engine()))
        for (const RoomPlayer& p : m->allPlayers)
            out.emplace_back(p.name(), propertyInt(p.properties(), room::kKills).value_or(-1),
                             propertyInt(p.properties(), room::kDeaths).value_or(-1));
    return out;
}

TEST(BotsOverUdp, FourBotsPlayARoundWithAKillAndEveryClientEndsWithTheSameList) {
    RoomServiceProcess service(ROOMD_BINARY);
    ASSERT_GT(service.port(), 0) << "spidertown-roomd did not start";
    std::vector<std::unique_ptr<BotClient>> bots;
    for (int i = 0; i < 4; ++i) {
        BotClientSettings s;
        s.playerName = botName(i);
        s.service.serverAddress = "127.0.0.1";
        s.service.port = service.port();
        s.bot.seed = 21 + i;
        s.bot.route.room = "UDP BOTS";
        s.bot.route.roundSeconds = kRoundSeconds;
        s.bot.hunt = true;
        s.bot.comeBack = false;
        bots.push_back(std::make_unique<BotClient>(std::move(s)));
    }
    auto runUntil = [&](const std::function<bool()>& done, double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            for (auto& b : bots) b->frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        return done();
    };
    auto everyone = [&](const std::function<bool(BotClient&)>& holds) {
        for (auto& b : bots)
            if (!holds(*b)) return false;
        return true;
    };
    ASSERT_TRUE(runUntil([&] { return everyone([](BotClient& b) { return b.room().players().size() == 4; }); }, 30))
        << "all four found the room";
    ASSERT_TRUE(runUntil(
        [&] {
            return everyone([](BotClient& b) {
                RoomMultiplayerMenu* m = findRoomManager(b.engine());
                return m && m->roundEnded;
            });
        },
        kRoundSeconds + 15))
        << "the round ends on every client";
    // What was under way at the end reaches everyone before they leave.
    runUntil([] { return false; }, 1.5);

    const std::vector<Row> expected = listOf(*bots.front());
    ASSERT_EQ(expected.size(), 4u);
    int deaths = 0, kills = 0;
    for (const Row& r : expected) deaths += std::get<2>(r);
    for (auto& b : bots) {
        EXPECT_EQ(listOf(*b), expected) << b->name();
        kills += b->bot().tally().kills;
    }
    EXPECT_GE(deaths, 1) << "a spider fell";
    EXPECT_EQ(kills, deaths) << "every death was a kill the killer's bot saw";
}

}  // namespace
}  // namespace st::test
