/*
 * Feeds a RoomServer raw packets and collects what it sends back. The harness is itself the
 * ServerOutput the server writes to, so replies land as bytes in an inbox for each client and are
 * decoded only when a test reads them. Input is followed by a tick at once, while the clock stands
 * still until advance moves it.
 */
#pragma once
// The service core driven directly with raw messages, as a misbehaving
// client would send them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "roomservice/server/room_server.h"

namespace st::test {

class ServerHarness : public ServerOutput {
public:
    explicit ServerHarness(ServerSettings settings = {}, RoomDirectory* directory = nullptr)
        : server(settings, *this, directory) {}

    void send(ClientId client, ByteSpan packet, Delivery delivery) override {
        inbox[client].push_back({Bytes(packet.begin(), packet.end()), delivery});
    }
    // Only noted here. The server hears that the connection is closed when drop or the test itself
    // calls clientDisconnected.
    void disconnect(ClientId client) override { disconnected.insert(client); }

    // Sends the hello too. A test that needs a client without one calls server.clientConnected
    // directly.
    void connect(ClientId id, const std::string& name, const std::string& version = "0.9",
                 const std::string& address = {}) {
        server.clientConnected(id, now, address);
        sendMessages(id, {Hello{kProtocolVersion, version, name}});
    }
    // The connection is gone, as the transport tells the service.
    void drop(ClientId id) {
        server.clientDisconnected(id, now);
        server.tick(now);
    }
    // All the messages travel in one packet, in the order given.
    void sendMessages(ClientId id, const std::vector<ClientMessage>& messages) {
        Bytes packet;
        for (const auto& m : messages) appendFramedMessage(packet, m);
        sendRaw(id, packet);
    }
    void sendRaw(ClientId id, const Bytes& packet) {
        server.packetReceived(id, packet, now);
        server.tick(now);
    }
    // Ticks once after the whole jump, not at steps along the way.
    void advance(double ms) {
        now += ms;
        server.tick(now);
    }
    // What reached a client since the last call, decoded.
    std::vector<ServerMessage> received(ClientId id) {
        std::vector<ServerMessage> out;
        for (const auto& [bytes, delivery] : inbox[id]) {
            PacketSplitter split(bytes, 1 << 20);
            ByteSpan m;
            while (split.next(m)) {
                auto decoded = decodeServerMessage(m, ProtocolLimits::forServerMessages());
                EXPECT_TRUE(decoded) << "the service sent something undecodable";
                if (decoded) out.push_back(std::move(*decoded));
            }
        }
        inbox[id].clear();
        return out;
    }
    // Needs both the refusal and the disconnect, and empties the inbox, so a second call finds
    // nothing.
    bool wasRefused(ClientId id, FailureCode code) {
        for (const auto& r : receivedOf<Refused>(id))
            if (r.code == code) return disconnected.count(id) > 0;
        return false;
    }
    // Drops messages of other types as well: reading one type and then another from the same
    // client finds nothing the second time.
    template <class M>
    std::vector<M> receivedOf(ClientId id) {
        std::vector<M> out;
        for (auto& m : received(id))
            if (auto* x = std::get_if<M>(&m)) out.push_back(*x);
        return out;
    }
    // Two players in one room: actor 1 (client 1, the master) and actor 2 (client 2).
    void roomOfTwo() {
        connect(1, "A");
        connect(2, "B");
        sendMessages(1, {CreateRoom{"CITY", RoomOptions{4, 0, {}, {}}}});
        sendMessages(2, {JoinRoom{"CITY"}});
        // Clears the join traffic, so that a test's counts start from zero.
        received(1);
        received(2);
    }

    struct Packet {
        Bytes bytes;
        Delivery delivery;
    };
    RoomServer server;
    std::map<ClientId, std::vector<Packet>> inbox;
    std::set<ClientId> disconnected;
    double now = 0;
};

}  // namespace st::test
