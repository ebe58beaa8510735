/*
 * Drives room sessions by hand over an in-memory network, so that tests need neither threads nor
 * real waiting. Time passes only in step(), which advances the network and then updates each
 * client, and a request therefore shows no result until the test has stepped on. What a session
 * reports goes into its client's Recorder, as text lines for notifications and as stored values
 * for objects, calls, streams and scenes. The usual way in is inRoom(), which adds a client,
 * connects it, and creates the room or joins it.
 */
#pragma once
// Several room clients against one in-memory service, stepped together.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/net/memory_network.h"
#include "platform/net/room_session.h"

namespace st::test {

// Writes every notification as a line, and keeps the traffic it was handed.
class Recorder : public RoomSessionEvents {
public:
    // Holds the notifications; object creations, destructions, calls, streams and scene changes do
    // not appear here but in the vectors below.
    std::vector<std::string> lines;
    std::vector<ObjectCreated> created;
    std::vector<std::int32_t> destroyed;
    std::vector<RemoteCallEvent> calls;
    std::vector<StreamUpdate> streams;
    std::vector<std::string> scenes;

    // Compares whole lines, so "lost" does not match "lost: requested".
    bool saw(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line) return true;
        return false;
    }
    int count(const std::string& line) const {
        int n = 0;
        // The comparison yields 0 or 1 and is added up.
        for (const auto& l : lines) n += l == line;
        return n;
    }
    // Called after the set-up of a test, so that later checks see only what came afterwards.
    void clear() {
        lines.clear();
        created.clear();
        destroyed.clear();
        calls.clear();
        streams.clear();
        scenes.clear();
    }

    void onConnectedToServer() override { lines.push_back("connected"); }
    void onConnectionFailed(ConnectFailure c) override { lines.push_back(std::string("connect failed: ") + toString(c)); }
    void onConnectionLost(DisconnectCause c) override { lines.push_back(std::string("lost: ") + toString(c)); }
    void onJoinedLobby() override { lines.push_back("joined lobby"); }
    void onRoomListChanged() override { lines.push_back("room list"); }
    void onCreatedRoom() override { lines.push_back("created room"); }
    // The code is written as its number, followed by a space and the message.
    void onCreateRoomFailed(FailureCode code, const std::string& m) override {
        lines.push_back("create failed " + std::to_string(static_cast<int>(code)) + " " + m);
    }
    void onJoinedRoom() override { lines.push_back("joined room"); }
    void onJoinRoomFailed(FailureCode code, const std::string& m) override {
        lines.push_back("join failed " + std::to_string(static_cast<int>(code)) + " " + m);
    }
    void onJoinRandomFailed(FailureCode code, const std::string& m) override {
        lines.push_back("random failed " + std::to_string(static_cast<int>(code)) + " " + m);
    }
    void onLeftRoom() override { lines.push_back("left room"); }
    void onPlayerConnected(const RoomPlayer& p) override { lines.push_back("player connected " + p.name()); }
    void onPlayerDisconnected(const RoomPlayer& p) override { lines.push_back("player disconnected " + p.name()); }
    void onMasterClientChanged(const RoomPlayer& p) override { lines.push_back("master " + p.name()); }
    // One line per key, such as "room Team1Score=4"; an empty table leaves no trace.
    void onRoomPropertiesChanged(const PropertyTable& t) override {
        for (const auto& [k, v] : t) lines.push_back("room " + k + "=" + describe(v));
    }
    void onPlayerPropertiesChanged(const RoomPlayer& p, const PropertyTable& t) override {
        for (const auto& [k, v] : t) lines.push_back("player " + p.name() + " " + k + "=" + describe(v));
    }
    void onDestroyRefused(std::int32_t viewId) override { lines.push_back("destroy refused " + std::to_string(viewId)); }
    // Stores a copy, so the record can be read after the callback has returned.
    void onObjectCreated(const ObjectCreated& o) override { created.push_back(o); }
    void onObjectDestroyed(std::int32_t viewId) override { destroyed.push_back(viewId); }
    void onRemoteCall(const RemoteCallEvent& c) override { calls.push_back(c); }
    void onStreamUpdate(const StreamUpdate& u) override { streams.push_back(u); }
    void onRoomSceneChanged(const std::string& s) override { scenes.push_back(s); }
};

struct TestClient {
    // The session gets a function that makes transports and keeps a reference to the network
    // inside it, so the network must outlive the client. The name is set before anyone can
    // connect.
    TestClient(MemoryNetwork& net, const std::string& name, RoomClientSettings settings = {})
        : session(settings, [&net] { return net.makeTransport(); }, net.clock(), events) {
        session.setPlayerName(name);
    }
    // Declared before the session, which is given a reference to it: it is built first and
    // destroyed last.
    Recorder events;
    RoomSession session;
};

// Of the three properties only MapName is named for the room list. A ttlMs of 0 makes a room
// without a time-to-live for dropped players.
inline RoomOptions lobbyRoom(int maxPlayers = 4, int ttlMs = 5000) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.playerTtlMs = ttlMs;
    o.properties = {{"MapName", NetValue("Hra 3")}, {"RoundDuration", NetValue(300)}, {"GameMode", NetValue("DM")}};
    o.listedProperties = {"MapName"};
    return o;
}

class RoomFixture : public ::testing::Test {
protected:
    explicit RoomFixture(ServerSettings settings = {}) : net(settings) {}

    // Clients are held by pointer, so a returned reference stays valid when later additions make
    // the vector grow.
    TestClient& add(const std::string& name, RoomClientSettings settings = {}) {
        clients.push_back(std::make_unique<TestClient>(net, name, settings));
        return *clients.back();
    }
    // Frames of `ms` milliseconds for the service and every client.
    void step(int frames = 1, double ms = 16) {
        for (int i = 0; i < frames; ++i) {
            // Time moves before the updates, so all clients of a frame work with the same clock.
            net.advance(ms);
            for (auto& c : clients) c->session.update();
        }
    }
    // Twenty frames of 16 ms, 320 ms of network time.
    void settle() { step(20); }
    // The division is cut off and one frame added, so the time is always passed: 100 ms gives 6 +
    // 1 frames, or 112 ms. Exact multiples run one frame over, 32 ms becoming 48.
    void runFor(double ms, double frameMs = 16) { step(static_cast<int>(ms / frameMs) + 1, frameMs); }

    TestClient& connected(const std::string& name, const std::string& version = "0.9") {
        TestClient& c = add(name);
        c.session.connect(version);
        settle();
        // An EXPECT does not stop the test, so a client that failed to connect is still returned.
        EXPECT_TRUE(c.session.connected()) << name;
        return c;
    }
    TestClient& inRoom(const std::string& name, const std::string& room, RoomOptions options = lobbyRoom()) {
        TestClient& c = connected(name);
        // Looks under "0.9", the version connected() uses by default; the two have to stay the
        // same. Only the first client's options count, as a later one joins the room as it stands.
        if (!net.server().findRoom("0.9", room))
            c.session.createRoom(room, options);
        else
            c.session.joinRoom(room);
        settle();
        EXPECT_TRUE(c.session.inRoom()) << name;
        return c;
    }

    // Declared before the clients, whose sessions use its clock and transports, so it is destroyed
    // after them.
    MemoryNetwork net;
    std::vector<std::unique_ptr<TestClient>> clients;
};

}  // namespace st::test
