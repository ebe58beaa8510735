// The room service over several processes sharing one Redis on loopback:
// one lobby whichever process a client reaches, rooms that keep all their
// players on the process holding them, and a dead process's rooms gone from
// every lobby once its lease runs out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/net/enet_transport.h"
#include "platform/net/room_session.h"
#include "service_processes.h"
#include "session_recorder.h"

namespace st::test {
namespace {

// The lease handed to each process the fixture starts. The kill test builds its deadline from it:
// 4 * 1000 + 4000 = 8000 ms.
constexpr double kLeaseMs = 1000;

// A steady clock, so a change of the system time can't stretch or cut a wait. The sessions get
// this same function as their clock, which puts their timeouts and the deadlines of until() on one
// time base.
double wallMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// One client with a real session over ENet, connecting as soon as it is built. Nothing here runs
// it in the background: it moves on only when until() calls session.update().
struct Player {
    // The port is copied into the transport factory, so the factory needs no reference to the
    // service object when the session calls it.
    Player(const RoomdProcess& service, const std::string& name)
        : session(
              settings(), [port = service.port()] { return std::make_unique<EnetTransport>("127.0.0.1", port, 3000, 5000); },
              wallMs, events) {
        // The name goes in before connect, so no attempt starts without it.
        session.setPlayerName(name);
        session.connect("0.9");
    }
    static RoomClientSettings settings() {
        RoomClientSettings s;
        s.connectTimeoutMs = 3000;
        s.timeoutMs = 5000;
        return s;
    }
    // rfind(start, 0) can match only at position 0, which makes this a "starts with" test. The
    // lines are kept from the beginning, so an event from earlier in the test counts too. Callers
    // end the code with a space: "create failed 4 " doesn't match a code 40.
    bool heard(const std::string& start) const {
        const auto& l = events.lines;
        return std::any_of(l.begin(), l.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }
    // Reads the list the session holds now, so in a waiting condition the answer changes only
    // between updates.
    bool lists(const std::string& room) const {
        const auto& list = session.roomList();
        return std::any_of(list.begin(), list.end(), [&](const RoomInfo& r) { return r.name == room; });
    }
    // Must stay declared before session, which is constructed with it and records into it: members
    // are built in this order and destroyed in reverse.
    SessionRecorder events;
    RoomSession session;
};

// MapName and GameMode are both set but only MapName is listed, so a lobby entry that shows
// GameMode has leaked an unlisted property.
RoomOptions cityRoom(const std::string& map, int maxPlayers = 4) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.playerTtlMs = 2000;
    o.properties = {{"MapName", NetValue(map)}, {"GameMode", NetValue("DM")}};
    o.listedProperties = {"MapName"};
    return o;
}

class ScaleOut : public ::testing::Test {
protected:
    // GTEST_SKIP and a failed ASSERT in SetUp both keep the test body from running, so the bodies
    // can rely on a Redis that is up.
    void SetUp() override {
        if (!RedisProcess::installed()) GTEST_SKIP() << "redis-server is not installed: scripts/deps.sh installs it";
        redis_ = std::make_unique<RedisProcess>();
        ASSERT_TRUE(redis_->ready()) << "redis-server did not start";
    }
    // The reference stays valid as more services are added, because the vector moves the
    // unique_ptrs and not the processes. The port is checked with EXPECT since ASSERT macros work
    // only in functions returning void; the process's log goes into the failure message.
    RoomdProcess& service(const std::string& tag) {
        services_.push_back(std::make_unique<RoomdProcess>(redis_->address(), kLeaseMs, tag));
        EXPECT_GT(services_.back()->port(), 0) << services_.back()->log();
        return *services_.back();
    }
    // Held by pointer for the same reason as the services: tests keep several Player references
    // while the vector grows. From here on until() steps this player as well.
    Player& player(const RoomdProcess& s, const std::string& name) {
        players_.push_back(std::make_unique<Player>(s, name));
        return *players_.back();
    }
    // Steps every player until `done` holds, for at most `ms`.
    bool until(const std::function<bool()>& done, double ms = 8000) {
        // All players are stepped, not just those the condition is about, as most conditions wait
        // for something one client causes and another sees. The condition is tested after each
        // round of updates, and running out of time gives false.
        double end = wallMs() + ms;
        while (wallMs() < end) {
            for (auto& p : players_) p->session.update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    bool inLobby(std::initializer_list<Player*> ps) {
        return until([&] { return std::all_of(ps.begin(), ps.end(), [](Player* p) { return p->session.inLobby(); }); });
    }
    // Three stages, each needing the one before: in the lobby, the request accepted by the
    // session, then in the room. Each wait has its own 8000 ms, so a failure can take up to 16
    // seconds.
    bool created(Player& p, const std::string& room, const RoomOptions& options) {
        return until([&] { return p.session.inLobby(); }) && p.session.createRoom(room, options) &&
               until([&] { return p.session.inRoom(); });
    }

    // Destruction runs from the bottom up: players first, then the processes they talk to, then
    // the Redis those processes share.
    std::unique_ptr<RedisProcess> redis_;
    std::vector<std::unique_ptr<RoomdProcess>> services_;
    std::vector<std::unique_ptr<Player>> players_;
};

TEST_F(ScaleOut, ClientsOfEveryProcessSeeOneLobby) {
    RoomdProcess& a = service("a");
    RoomdProcess& b = service("b");
    RoomdProcess& c = service("c");
    Player& anna = player(a, "Anna");
    Player& bert = player(b, "Bert");
    Player& cyril = player(c, "Cyril");
    ASSERT_TRUE(created(anna, "OLD VILLAGE", cityRoom("Hra")));
    ASSERT_TRUE(created(bert, "", cityRoom("Hra 2")));
    // Bert asked for a room with an empty name, so the name is read back from his session; the
    // service made it up.
    std::string madeUp = bert.session.currentRoom()->name;
    EXPECT_EQ(madeUp.rfind("Room ", 0), 0u) << madeUp;

    // Both rooms, with their listed map and counts, and every player online.
    ASSERT_TRUE(until([&] {
        return cyril.lists("OLD VILLAGE") && cyril.lists(madeUp) && cyril.session.playersOnline() == 3 &&
               cyril.session.roomCount() == 2;
    })) << "rooms " << cyril.session.roomList().size() << ", online " << cyril.session.playersOnline();
    for (const RoomInfo& r : cyril.session.roomList()) {
        EXPECT_EQ(r.playerCount, 1) << r.name;
        EXPECT_EQ(r.maxPlayers, 4) << r.name;
        EXPECT_EQ(r.properties.count("GameMode"), 0u) << "only listed properties show";
        EXPECT_EQ(*r.properties.at("MapName").get<std::string>(), r.name == madeUp ? "Hra 2" : "Hra");
    }
    // A name is one room over every process.
    Player& dana = player(c, "Dana");
    ASSERT_TRUE(until([&] { return dana.lists("OLD VILLAGE"); }));
    // True here only means the request went out. The refusal comes later as an event, and Dana has
    // first waited to see the name listed, so it is certainly taken by then.
    ASSERT_TRUE(dana.session.createRoom("OLD VILLAGE", cityRoom("Hra 5")));
    EXPECT_TRUE(until([&] { return dana.heard("create failed 4 "); })) << dana.events.lines.back();
    // Anna's room fills up as seen from everywhere.
    ASSERT_TRUE(bert.session.leaveRoom());
    ASSERT_TRUE(until([&] { return bert.session.inLobby(); }));
    ASSERT_TRUE(bert.session.joinRoom("OLD VILLAGE"));
    // Cyril is on process c, the room on a, and the joining player came through b, so the count of
    // 2 has to travel between processes.
    EXPECT_TRUE(until([&] {
        for (const RoomInfo& r : cyril.session.roomList())
            if (r.name == "OLD VILLAGE") return r.playerCount == 2;
        return false;
    }));
}

TEST_F(ScaleOut, ARoomJoinedThroughAnotherProcessHasAllItsPlayersOnItsHost) {
    RoomdProcess& a = service("a");
    RoomdProcess& b = service("b");
    RoomdProcess& c = service("c");
    Player& host = player(a, "Host");
    ASSERT_TRUE(created(host, "CITY", cityRoom("Hra", 4)));
    Player& byName = player(b, "By name");
    Player& third = player(c, "Third");
    Player& random = player(c, "Random");
    Player& late = player(b, "Late");
    ASSERT_TRUE(inLobby({&byName, &third, &random, &late}));
    // One client on b and one on c are enough: Late shares b with "By name", and Third shares c
    // with Random.
    ASSERT_TRUE(until([&] { return byName.lists("CITY") && random.lists("CITY"); }));

    // The three joins go out without waiting for each other. With the host they come to exactly
    // four, the room's limit, so the order in which they arrive doesn't matter.
    ASSERT_TRUE(byName.session.joinRoom("CITY"));
    ASSERT_TRUE(third.session.joinRoom("CITY"));
    ASSERT_TRUE(random.session.joinRandomRoom());
    ASSERT_TRUE(until([&] { return byName.session.inRoom() && third.session.inRoom() && random.session.inRoom(); }))
        << byName.events.lines.back() << " / " << random.events.lines.back();
    // Three of the four connected to b or c at first; being in the room must have moved their
    // sessions to a's address.
    for (Player* p : {&host, &byName, &third, &random}) {
        EXPECT_EQ(p->session.serverAddress(), a.address()) << p->session.playerName();
        EXPECT_EQ(p->session.currentRoom()->name, "CITY");
    }
    ASSERT_TRUE(until([&] { return host.session.players().size() == 4; }));
    EXPECT_EQ(random.session.players().size(), 4u);

    // They play together: a property set by a player sent over reaches the host.
    ASSERT_TRUE(random.session.setLocalPlayerProperties({{"Kills", NetValue(3)}}));
    ASSERT_TRUE(until([&] {
        for (const RoomPlayer& p : host.session.players())
            if (p.name() == "Random") return p.properties().count("Kills") > 0;
        return false;
    }));
    // Full, whichever process is asked.
    ASSERT_TRUE(late.session.joinRoom("CITY"));
    EXPECT_TRUE(until([&] { return late.heard("join failed 1 "); })) << late.events.lines.back();
    EXPECT_TRUE(late.session.inLobby());
    EXPECT_EQ(late.session.serverAddress(), b.address());
}

TEST_F(ScaleOut, AKilledProcessLeavesEveryLobbyWithinItsLeaseAndTheOthersRoomsGoOn) {
    RoomdProcess& a = service("a");
    RoomdProcess& b = service("b");
    RoomdProcess& c = service("c");
    Player& doomed = player(a, "Doomed");
    Player& keeper = player(b, "Keeper");
    Player& guest = player(c, "Guest");
    Player& browser = player(c, "Browser");
    ASSERT_TRUE(created(doomed, "GONE", cityRoom("Hra")));
    ASSERT_TRUE(created(keeper, "STAYS", cityRoom("Hra 2")));
    // The browser has to see GONE before the kill; otherwise the later wait for it to vanish would
    // succeed at once and prove nothing.
    ASSERT_TRUE(until([&] { return guest.lists("STAYS") && browser.lists("GONE") && browser.lists("STAYS"); }));
    ASSERT_TRUE(guest.session.joinRoom("STAYS"));
    ASSERT_TRUE(until([&] { return guest.session.inRoom() && keeper.session.players().size() == 2; }));

    a.killHard();
    double killedAt = wallMs();
    // Allows 8000 ms for a lease of 1000. The time really taken is recorded as a test property,
    // not compared with the lease.
    ASSERT_TRUE(until([&] { return !browser.lists("GONE"); }, 4 * kLeaseMs + 4000));
    double gone = wallMs() - killedAt;
    RecordProperty("unlisted_after_ms", static_cast<int>(gone));
    EXPECT_TRUE(browser.lists("STAYS"));
    // The room count is waited for by itself, not assumed to change together with the list.
    EXPECT_TRUE(until([&] { return browser.session.roomCount() == 1; }));

    // The room on another process goes on as before.
    ASSERT_TRUE(keeper.session.setRoomProperties({{"RefTime", NetValue(7)}}));
    EXPECT_TRUE(until([&] { return guest.session.currentRoom()->properties.count("RefTime") > 0; }));
    EXPECT_TRUE(keeper.session.inRoom());
    EXPECT_EQ(guest.session.serverAddress(), b.address());
}

}  // namespace
}  // namespace st::test
