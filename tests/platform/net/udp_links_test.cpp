// The room service over UDP when the network misbehaves: lossy links,
// silences, a flooding client, a second service on the same port.
#include <set>

#include "udp_fixture.h"

namespace st::test {
namespace {

// Both in "CITY" with an object each, streaming it on every step;
// `inLobby` runs once both have reached the lobby.
struct StreamingPair {
    StreamingPair(UdpService& service, RoomClientSettings settings, std::shared_ptr<LinkFaults> aFaults,
                  std::shared_ptr<LinkFaults> bFaults, const std::function<void()>& inLobby = {})
        : a(service.port(), "A", settings, std::move(aFaults)), b(service.port(), "B", settings, std::move(bFaults)) {
        a.session.connect("0.9");
        b.session.connect("0.9");
        EXPECT_TRUE(pump([&] { return a.session.inLobby() && b.session.inLobby(); }));
        if (inLobby) inLobby();
        a.session.createRoom("CITY", lobbyRoom(4, 10000));
        EXPECT_TRUE(pump([&] { return a.session.inRoom(); }));
        b.session.joinRoom("CITY");
        EXPECT_TRUE(pump([&] { return b.session.inRoom() && a.session.players().size() == 2; }));
        aView = a.session.allocateViewIds(1);
        bView = b.session.allocateViewIds(1);
        a.session.sendInstantiate(Instantiate{aView, 1, "Spider1", {}, {}, 0});
        b.session.sendInstantiate(Instantiate{bView, 1, "Spider2", {}, {}, 0});
        EXPECT_TRUE(pump([&] { return !a.events.created.empty() && !b.events.created.empty(); }));
    }
    // Steps both for `ms`, each streaming its object every 20 ms; true once `done` holds.
    bool pump(const std::function<bool()>& done, double ms = 10000) {
        double until = wallMs() + ms;
        double nextStream = 0;
        while (wallMs() < until) {
            if (wallMs() >= nextStream && aView && bView) {
                nextStream = wallMs() + 20;
                ++sent;
                a.session.sendStreams(StreamBatch{{{aView, {NetValue(sent)}}}});
                b.session.sendStreams(StreamBatch{{{bView, {NetValue(sent)}}}});
            }
            a.session.update();
            b.session.update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    void run(double ms) { pump([] { return false; }, ms); }
    bool anyLost() const {
        for (const UdpClient* c : {&a, &b})
            for (const auto& line : c->events.lines)
                if (line.rfind("lost:", 0) == 0) return true;
        return false;
    }

    UdpClient a, b;
    std::int32_t aView = 0, bView = 0;
    int sent = 0;
};

TEST(UdpLinks, ASecondServiceOnTheSamePortDoesNotStart) {
    HostSettings first = UdpService::shortTimeouts();
    first.ioThreads = 2;
    UdpService running(first);
    for (int threads : {2, 1}) {
        HostSettings second = first;
        second.port = running.port();
        second.ioThreads = threads;
        RoomServerHost other(second, ServerSettings{});
        std::string error;
        EXPECT_FALSE(other.start(error)) << threads << " I/O threads";
        EXPECT_NE(error.find("port " + std::to_string(running.port())), std::string::npos) << error;
    }
    // The running one still serves.
    UdpClient a(running.port(), "A");
    a.session.connect("0.9");
    EXPECT_TRUE(pumpUntil({&a}, [&] { return a.session.inLobby(); }));
}

TEST(UdpLinks, APingFloodIsAnsweredOnlyWithinItsBudgetAndCutOff) {
    UdpService service;
    EnetTransport raw("127.0.0.1", service.port(), 2000, 2000);
    ASSERT_TRUE(raw.connect());
    std::vector<TransportEvent> events;
    auto pollFor = [&](double ms, const std::function<bool()>& done) {
        double until = wallMs() + ms;
        while (wallMs() < until && !done()) {
            raw.poll(events);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    auto saw = [&](TransportEvent::Type type) {
        for (const auto& e : events)
            if (e.type == type) return true;
        return false;
    };
    pollFor(2000, [&] { return saw(TransportEvent::Type::Connected); });
    ASSERT_TRUE(saw(TransportEvent::Type::Connected));
    Bytes hello;
    appendFramedMessage(hello, ClientMessage{Hello{kProtocolVersion, "0.9", "flood"}});
    raw.send(hello, Delivery::Reliable);
    for (int i = 0; i < 3000; ++i) {
        Bytes ping;
        appendFramedMessage(ping, ClientMessage{Ping{double(i)}});
        raw.send(ping, Delivery::Unreliable);
        if (i % 100 == 0) raw.flush();
    }
    raw.flush();
    pollFor(3000, [&] { return saw(TransportEvent::Type::Disconnected); });
    int pongs = 0;
    for (const auto& e : events) {
        if (e.type != TransportEvent::Type::Packet) continue;
        PacketSplitter split(e.data, 1 << 20);
        ByteSpan m;
        while (split.next(m))
            if (auto decoded = decodeServerMessage(m, ProtocolLimits::forServerMessages()); decoded && std::holds_alternative<Pong>(*decoded))
                ++pongs;
    }
    EXPECT_LT(pongs, 200) << "3000 pings sent at once";
    ASSERT_TRUE(saw(TransportEvent::Type::Disconnected)) << "a flood of pings is cut off like any other";
    for (const auto& e : events) {
        if (e.type == TransportEvent::Type::Disconnected) {
            EXPECT_EQ(e.cause, DisconnectCause::Kicked);
        }
    }
}

TEST(UdpLinks, SilencesShorterThanTheTimeoutDropNobodyAndAfterALongerOneTheClientRejoins) {
    HostSettings host = UdpService::shortTimeouts();
    host.silenceTimeoutMs = 8000;
    auto toService = std::make_shared<LinkFaults>(0.0, 1);
    host.incomingFaults = toService;
    UdpService service(host);
    auto toA = std::make_shared<LinkFaults>(0.0, 2), toB = std::make_shared<LinkFaults>(0.0, 3);
    StreamingPair p(service, udpClientSettings(2500), toA, toB);
    p.a.events.clear();
    p.b.events.clear();

    // Nothing gets through either way for 0.8 s: shorter than every timeout.
    for (auto* f : {toService.get(), toA.get(), toB.get()}) f->setBlocked(true);
    p.run(800);
    for (auto* f : {toService.get(), toA.get(), toB.get()}) f->setBlocked(false);
    p.run(500);
    EXPECT_FALSE(p.anyLost());
    EXPECT_FALSE(p.a.session.rejoining());
    EXPECT_FALSE(p.b.session.rejoining());
    EXPECT_FALSE(p.a.events.saw("player disconnected B"));
    p.a.events.streams.clear();
    ASSERT_TRUE(p.pump([&] { return !p.a.events.streams.empty(); })) << "streams flow again";

    // B hears nothing for a while (a phone changing networks): its connection is
    // lost, and it comes back as itself while the room keeps its place.
    std::int32_t bActor = p.b.session.localPlayer().actorNumber();
    toB->setBlocked(true);
    ASSERT_TRUE(p.pump([&] { return p.b.session.rejoining(); }, 5000));
    EXPECT_TRUE(p.b.session.inRoom());
    p.run(1000);
    toB->setBlocked(false);
    ASSERT_TRUE(p.pump([&] { return !p.b.session.rejoining(); }, 8000));
    EXPECT_FALSE(p.anyLost());
    EXPECT_EQ(p.b.session.localPlayer().actorNumber(), bActor);
    EXPECT_FALSE(p.a.events.saw("player disconnected B"));
    EXPECT_TRUE(p.a.events.destroyed.empty()) << "B's creature stayed";
    p.a.events.streams.clear();
    ASSERT_TRUE(p.pump([&] {
        for (const auto& u : p.a.events.streams)
            if (u.viewId == p.bView) return true;
        return false;
    })) << "B streams again";
}

TEST(UdpLinks, PlayersStayOnALossyLinkAndTheirCallsArriveInOrder) {
    HostSettings host = UdpService::shortTimeouts();
    host.silenceTimeoutMs = 2000;
    auto toService = std::make_shared<LinkFaults>(0.0, 11);
    host.incomingFaults = toService;
    UdpService service(host);
    auto toA = std::make_shared<LinkFaults>(0.0, 12), toB = std::make_shared<LinkFaults>(0.0, 13);
    RoomClientSettings settings = udpClientSettings(2000);
    settings.rejoin = false;  // a drop must show
    // The loss starts once both are in the lobby: ENet's own handshake waits
    // 1, 2, 4, 8 s between its resends, so whether it is through within any
    // fixed time turned on which datagrams the seeded loss happened to hit,
    // and that changes with the machine's load. Everything after it (the
    // room, its objects, the streams and the calls) runs over the lossy link.
    StreamingPair p(service, settings, toA, toB, [&] {
        for (auto* f : {toService.get(), toA.get(), toB.get()}) f->setLossShare(0.25);
    });
    p.a.events.clear();

    // B calls A every 50 ms for 3 s, numbering its calls.
    double until = wallMs() + 3000, nextCall = 0;
    int calls = 0;
    while (wallMs() < until) {
        if (wallMs() >= nextCall) {
            nextCall = wallMs() + 50;
            p.b.session.sendRemoteCall(RemoteCall{p.bView, "Count", RpcTarget::Others, false, {NetValue(calls++)}});
        }
        p.run(5);
    }
    ASSERT_TRUE(p.pump([&] { return p.a.events.calls.size() >= static_cast<std::size_t>(calls); }, 10000));
    EXPECT_FALSE(p.anyLost());
    EXPECT_TRUE(p.a.session.inRoom() && p.b.session.inRoom());
    for (int i = 0; i < calls; ++i) EXPECT_EQ(*p.a.events.calls[i].args[0].get<std::int32_t>(), i);
    // A share of what arrived rather than a count: a loaded machine sends less.
    for (auto* f : {toService.get(), toA.get(), toB.get()}) {
        EXPECT_GT(f->seen(), 100u);
        EXPECT_NEAR(double(f->dropped()) / double(f->seen()), 0.25, 0.1) << "the link really lost datagrams";
    }
    EXPECT_FALSE(p.a.events.streams.empty());
}

}  // namespace
}  // namespace st::test
