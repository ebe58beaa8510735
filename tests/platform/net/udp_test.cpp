// The room service over real UDP on loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <set>
#include <thread>

#include "platform/engine/engine.h"
#include "loopback_port.h"
#include "platform/net/room_client.h"
#include "udp_fixture.h"

namespace st::test {
namespace {

TEST(Udp, ConnectsToTheLobby) {
    UdpService service;
    UdpClient a(service.port(), "A");
    ASSERT_TRUE(a.session.connect("0.9"));
    ASSERT_TRUE(pumpUntil({&a}, [&] { return a.session.inLobby(); }));
    EXPECT_TRUE(a.events.saw("connected"));
    // Reaching the lobby does not mean the clock is synced, so the client is pumped further until
    // a round trip has been measured.
    EXPECT_TRUE(pumpUntil({&a}, [&] { return a.session.clockSynced() && a.session.roundTripTimeMs() < 50; }));
}

TEST(Udp, TwoPlayersExchangeStreams) {
    UdpService service;
    UdpClient a(service.port(), "A"), b(service.port(), "B");
    a.session.connect("0.9");
    b.session.connect("0.9");
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a.session.inLobby() && b.session.inLobby(); }));
    a.session.createRoom("CITY", lobbyRoom());
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a.session.inRoom(); }));
    b.session.joinRoom("CITY");
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.session.inRoom(); }));
    // Ids are allocated once both clients are in the room, since objects belong to a room.
    std::int32_t va = a.session.allocateViewIds(1), vb = b.session.allocateViewIds(1);
    a.session.sendInstantiate(Instantiate{va, 1, "Spider1", {}, {}, 0});
    b.session.sendInstantiate(Instantiate{vb, 1, "Spider2", {}, {}, 0});
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return !a.events.created.empty() && !b.events.created.empty(); }));
    for (int i = 0; i < 10; ++i) {
        // A moves along x and B along y, so the final positions (9, 0) and (0, 9) also show whose
        // stream arrived.
        a.session.sendStreams(StreamBatch{{{va, {NetValue(NetVec3{float(i), 0, 0}), NetValue("A")}}}});
        b.session.sendStreams(StreamBatch{{{vb, {NetValue(NetVec3{0, float(i), 0}), NetValue("B")}}}});
        pumpUntil({&a, &b}, [] { return false; }, 20);
    }
    // Sequenced: once the last batch is in, nothing older arrives after it.
    const auto lastIs = [](const std::vector<StreamUpdate>& streams, float x, float y) {
        // Guards back(), which must not be called on an empty vector; the first polls run before
        // any stream has arrived.
        if (streams.empty()) return false;
        const NetVec3 v = *streams.back().values[0].get<NetVec3>();
        return v.x == x && v.y == y;
    };
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return lastIs(b.events.streams, 9, 0) && lastIs(a.events.streams, 0, 9); }));
    // Gives an older batch 20 ms more to turn up late. If one were accepted, it would become the
    // last entry and the repeated check would fail.
    pumpUntil({&a, &b}, [] { return false; }, 20);
    EXPECT_TRUE(lastIs(b.events.streams, 9, 0) && lastIs(a.events.streams, 0, 9));
    // Ten batches were sent, but streams are unreliable, so up to two may be missing.
    EXPECT_GE(a.events.streams.size(), 8u);
    EXPECT_GE(b.events.streams.size(), 8u);
    EXPECT_EQ(b.events.streams.back().viewId, va);
    EXPECT_EQ(*b.events.streams.back().values[1].get<std::string>(), "A");
    EXPECT_EQ(a.events.streams.back().viewId, vb);
}

// The port shared by several sockets, each carried by a thread of its own or
// all by the core's thread; the kernel spreads the clients over them.
struct SocketsCase {
    // Becomes the suffix of the test's name, so it must stay a plain identifier, unique among the
    // cases.
    const char* name;
    // Above 1, this also sets the number of sockets, and the field below is not used for the
    // count.
    int ioThreads;
    // Counts only when a single thread carries all the sockets.
    int sockets;
};

class SharedPort : public ::testing::TestWithParam<SocketsCase> {};

TEST_P(SharedPort, PlayersOnDifferentSocketsMeetInOneRoom) {
    // The first player may land on any socket and the other eleven must each match it: 1 in 3^11,
    // or 1 in 177147.
    constexpr int kPlayers = 12;  // the kernel's choice: all on one socket of three is 3^-11
    HostSettings host = UdpService::shortTimeouts();
    host.ioThreads = GetParam().ioThreads;
    host.sockets = GetParam().sockets;
    // Both cases come to three sockets: {3, 1} through its threads and {1, 3} through its sockets.
    // The modulus at the end depends on this number.
    const int sockets = host.ioThreads > 1 ? host.ioThreads : host.sockets;
    UdpService service(host);
    // Owns the clients through pointers, so the raw pointers in the second vector stay valid while
    // this one grows.
    std::vector<std::unique_ptr<UdpClient>> owned;
    std::vector<UdpClient*> all;
    for (int i = 0; i < kPlayers; ++i) {
        std::string name = "P";
        name += std::to_string(i);
        owned.push_back(std::make_unique<UdpClient>(service.port(), name));
        all.push_back(owned.back().get());
        all.back()->session.connect("0.9");
    }
    ASSERT_TRUE(pumpUntil(all, [&] {
        for (auto* c : all)
            if (!c->session.inLobby()) return false;
        return true;
    }));
    // The default limit of 4 players would keep eight of the twelve out.
    all[0]->session.createRoom("CITY", lobbyRoom(kPlayers));
    ASSERT_TRUE(pumpUntil(all, [&] { return all[0]->session.inRoom(); }));
    for (int i = 1; i < kPlayers; ++i) all[i]->session.joinRoom("CITY");
    // Everyone must be in before creating: a client still joining has no room to create in.
    ASSERT_TRUE(pumpUntil(all, [&] {
        for (auto* c : all)
            if (!c->session.inRoom() || c->session.players().size() != kPlayers) return false;
        return true;
    }));
    std::vector<std::int32_t> views;
    for (auto* c : all) {
        views.push_back(c->session.allocateViewIds(1));
        c->session.sendInstantiate(Instantiate{views.back(), 1, "Spider1", {}, {}, 0});
    }
    ASSERT_TRUE(pumpUntil(all, [&] {
        for (auto* c : all)
            if (c->events.created.size() < kPlayers - 1) return false;
        return true;
    }));
    auto heardEveryOther = [&] {
        for (auto* c : all) {
            // A set, because the same owner is heard many times. It is rebuilt from all streams
            // recorded so far, so a packet lost in one round is made up for by a later one.
            std::set<std::int32_t> from;
            for (auto& st : c->events.streams) from.insert(st.viewId);
            if (from.size() < kPlayers - 1) return false;
        }
        return true;
    };
    // Streams are unreliable, so owners keep sending as they do every tick.
    bool heard = false;
    // At most 100 rounds of 30 ms, about 3 s, ending as soon as everyone has been heard.
    for (int round = 0; round < 100 && !heard; ++round) {
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i]->session.sendStreams(StreamBatch{{{views[i], {NetValue(int(i))}}}});
        heard = pumpUntil(all, heardEveryOther, 30);
    }
    EXPECT_TRUE(heard) << "every player hears every other, whichever socket carries it";
    // A client's id tells its socket.
    std::set<long> used;
    // lines() copies the log under its lock, so it can be read while the service runs. The prefix
    // is 15 characters long and the id follows it: with three sockets, id 7 counts for socket 1
    // and id 9 for socket 0.
    for (const auto& line : service.lines())
        if (line.rfind("connect client ", 0) == 0) used.insert(std::stol(line.substr(15)) % sockets);
    EXPECT_GT(used.size(), 1u) << "the players landed on more than one socket";
}

INSTANTIATE_TEST_SUITE_P(Carriers, SharedPort,
                         ::testing::Values(SocketsCase{"ThreadEach", 3, 1}, SocketsCase{"OneThread", 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// Starts the helper client in its own process and waits for it to be in the room.
pid_t startHelper(std::uint16_t port, const std::string& room) {
    int out[2];
    if (pipe(out) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        // The child's standard output becomes the pipe, so the helper's "ready" reaches the
        // parent.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        std::string p = std::to_string(port);
        execl(UDP_HELPER_PATH, UDP_HELPER_PATH, p.c_str(), room.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and buffered output that the
        // child copied from the test process.
        _exit(127);
    }
    // The parent has to give up its write end; otherwise read would not see the end of the pipe if
    // the helper died before speaking, and would block for good.
    close(out[1]);
    char buf[16] = {};
    // Blocks until the helper speaks or ends. Reading one byte less than the zeroed buffer holds
    // keeps the text terminated.
    ssize_t n = read(out[0], buf, sizeof buf - 1);
    close(out[0]);
    if (n <= 0 || std::string(buf).find("ready") == std::string::npos) return -1;
    return pid;
}

TEST(Udp, AKilledClientStaysForItsTimeToLiveThenGoes) {
    UdpService service;
    UdpClient a(service.port(), "A");
    a.session.connect("0.9");
    ASSERT_TRUE(pumpUntil({&a}, [&] { return a.session.inLobby(); }));
    a.session.createRoom("CITY", lobbyRoom(4, 800));
    ASSERT_TRUE(pumpUntil({&a}, [&] { return a.session.inRoom(); }));

    pid_t helper = -1;
    // startHelper blocks until the helper is in the room, so it runs on its own thread while A is
    // still pumped. Otherwise A could fall silent for longer than the 1 s timeout. The result is
    // read only after join().
    std::thread starter([&] { helper = startHelper(service.port(), "CITY"); });
    pumpUntil({&a}, [&] { return !a.events.created.empty(); }, 5000);
    starter.join();
    ASSERT_GT(helper, 0);
    ASSERT_EQ(a.events.created.size(), 1u);
    ASSERT_EQ(a.session.players().size(), 2u);

    // SIGKILL leaves the helper no chance to say goodbye, so the service can learn of its end from
    // silence alone. waitpid then reaps the process.
    kill(helper, SIGKILL);
    waitpid(helper, nullptr, 0);
    double killedAt = wallMs();
    // The service notices the silence (1 s here), then waits out the 0.8 s.
    ASSERT_TRUE(pumpUntil({&a}, [&] { return a.session.player(2).isInactive(); }, 3000));
    // Being inactive must not yet cost the helper its object; that goes together with the player.
    EXPECT_TRUE(a.events.destroyed.empty());
    ASSERT_TRUE(pumpUntil({&a}, [&] { return a.events.saw("player disconnected helper"); }, 3000));
    // Measured from the kill, so 800 ms is a lower bound; with the silence timeout before it,
    // about 1.8 s is expected.
    EXPECT_GE(wallMs() - killedAt, 800);
    ASSERT_EQ(a.events.destroyed.size(), 1u);
    EXPECT_EQ(a.events.destroyed[0], a.events.created[0].viewId);
}

TEST(Udp, StoppingTheServiceLosesEveryConnection) {
    auto service = std::make_unique<UdpService>();
    UdpClient a(service->port(), "A"), b(service->port(), "B");
    a.session.connect("0.9");
    b.session.connect("0.9");
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a.session.inLobby() && b.session.inLobby(); }));
    a.session.createRoom("CITY", lobbyRoom());
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return a.session.inRoom(); }));
    // stop() waits for the serving thread to end, so it runs aside while the clients are pumped
    // and can receive the closing message.
    std::thread stopper([&] { service->stop(); });
    bool lost = pumpUntil({&a, &b}, [&] { return !a.session.connected() && !b.session.connected(); });
    stopper.join();
    ASSERT_TRUE(lost);
    EXPECT_TRUE(a.events.saw("lost: closed by the service"));
    EXPECT_TRUE(b.events.saw("lost: closed by the service"));
}

TEST(Udp, RandomBytesAtThePortLeaveTheServiceServing) {
    UdpService service;
    UdpClient a(service.port(), "A");
    a.session.connect("0.9");
    ASSERT_TRUE(pumpUntil({&a}, [&] { return a.session.inLobby(); }));
    a.session.createRoom("CITY", lobbyRoom());
    ASSERT_TRUE(pumpUntil({&a}, [&] { return a.session.inRoom(); }));

    // Junk datagrams from a stranger.
    int sock = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(service.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A fixed seed sends the same junk on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    for (int i = 0; i < 2000; ++i) {
        unsigned char junk[256];
        // Lengths run from 1 to 256: the remainder is 0 to 255, and adding 1 rules out empty
        // datagrams.
        std::size_t n = 1 + rng() % sizeof junk;
        for (std::size_t k = 0; k < n; ++k) junk[k] = static_cast<unsigned char>(rng());
        sendto(sock, junk, n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(sock);
    // Junk inside a proper connection.
    EnetTransport raw("127.0.0.1", service.port(), 2000, 1000);
    ASSERT_TRUE(raw.connect());
    std::vector<TransportEvent> events;
    double until = wallMs() + 2000;
    // Sending has to wait for the connection, so this polls until the first event is Connected or
    // 2 s have passed.
    while (wallMs() < until && (events.empty() || events[0].type != TransportEvent::Type::Connected)) {
        raw.poll(events);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(events.empty());
    // Sent reliably, so that losses cannot change the number that arrives: the malformed count at
    // the end is expected to be exactly 5.
    for (int i = 0; i < 5; ++i) raw.send(Bytes{5, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}, Delivery::Reliable);
    // raw is not polled again in this test, so the flush is what puts the messages on the wire.
    raw.flush();

    // A new client joining A's room shows that the service still accepts connections and still has
    // its state.
    UdpClient b(service.port(), "B");
    b.session.connect("0.9");
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.session.inLobby(); }));
    b.session.joinRoom("CITY");
    ASSERT_TRUE(pumpUntil({&a, &b}, [&] { return b.session.inRoom(); }));
    EXPECT_TRUE(a.events.saw("player connected B"));
    // The serving thread owns the server's data until it has ended, so the statistics are read
    // after the stop. The 2000 loose datagrams must not appear in the count, since they belong to
    // no connection.
    service.stop();
    EXPECT_EQ(service.server().stats().malformed, 5u);
}

TEST(Udp, WithoutAnAddressTheGameRunsTheServiceItselfAndASecondGameShares) {
    RoomClientSettings settings;  // no server address: both games look for the service on this port
    // The port must be free for datagrams, as the game that gets it first will serve on it.
    settings.port = freeLoopbackPort(SOCK_DGRAM);
    ASSERT_GT(settings.port, 0);
    const auto quiet = [] {
        EngineConfig c;
        c.echoLog = false;
        c.keptLogLines = 1000;  // the test reads the log
        return c;
    };
    Engine first(quiet());
    Engine second(quiet());
    // The engine takes ownership of the client, so this reference is good for as long as the
    // engine lives.
    RoomClient& a = first.addSystem(std::make_unique<RoomClient>(first, settings));
    RoomClient& b = second.addSystem(std::make_unique<RoomClient>(second, settings));
    a.connectUsingSettings("0.9");
    b.connectUsingSettings("0.9");
    double until = wallMs() + 3000;
    while (wallMs() < until && !(a.connected() && b.connected())) {
        // The two games share this thread and are stepped in turn, the first one ahead, so it is
        // the one expected to take the port.
        first.frame();
        second.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(a.connected());
    ASSERT_TRUE(b.connected());
    EXPECT_EQ(first.log().count("room service started in this process"), 1);
    EXPECT_EQ(second.log().count("room service started in this process"), 0) << "the port was taken: shared";
    a.session().createRoom("CITY", lobbyRoom());
    until = wallMs() + 3000;
    // The room was created through the first game. Seeing it listed in the second proves that both
    // talk to the same service.
    while (wallMs() < until && b.session().roomList().empty()) {
        first.frame();
        second.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(b.session().roomList().size(), 1u);
}

}  // namespace
}  // namespace st::test
