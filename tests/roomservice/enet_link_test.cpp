// How long ENet waits before sending a lost reliable packet again, on a
// link that has not yet measured its round trip: the answer to a connect,
// and a client's first packets after it.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "roomservice/protocol/enet_link.h"
#include "roomservice/protocol/enet_wire.h"

namespace st {
namespace {

constexpr std::uint32_t kShortestCapMs = 200;

ENetOutgoingCommand* firstUnacknowledged(ENetPeer* peer) {
    if (enet_list_empty(&peer->sentReliableCommands)) return nullptr;
    return static_cast<ENetOutgoingCommand*>(enet_list_front(&peer->sentReliableCommands));
}

// A server host and a client host on loopback; what reaches the server can be blocked.
struct Link {
    Link() {
        EXPECT_TRUE(ensureEnetInitialized());
        ENetAddress any{};
        enet_address_set_host_ip(&any, "127.0.0.1");
        server = enet_host_create(&any, 4, kChannels, 0, 0);
        client = enet_host_create(nullptr, 1, kChannels, 0, 0);
        ENetAddress to{};
        enet_socket_get_address(server->socket, &to);
        enet_address_set_host_ip(&to, "127.0.0.1");
        toServer = std::make_shared<LinkFaults>(0.0, 1);
        attachFaults(server, toServer);
        clientPeer = enet_host_connect(client, &to, kChannels, 0);
    }
    ~Link() {
        detachFaults(server);
        enet_host_destroy(client);
        enet_host_destroy(server);
    }
    // Services both hosts until `done`; false if it never came.
    bool pumpUntil(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        ENetEvent e;
        while (std::chrono::steady_clock::now() < until) {
            for (ENetHost* h : {client, server})
                for (int r = enet_host_service(h, &e, 0); r > 0; r = enet_host_check_events(h, &e))
                    if (e.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(e.packet);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    ENetPeer* serverPeer() { return &server->peers[0]; }

    ENetHost* server = nullptr;
    ENetHost* client = nullptr;
    ENetPeer* clientPeer = nullptr;
    std::shared_ptr<LinkFaults> toServer;
};

void expectResentWithinTheShortestCap(ENetPeer* peer) {
    ENetOutgoingCommand* waiting = firstUnacknowledged(peer);
    ASSERT_NE(waiting, nullptr);
    ASSERT_GT(waiting->roundTripTimeout, kShortestCapMs) << "ENet's own wait before any round trip";
    limitResendBackoff(peer);
    EXPECT_LE(waiting->roundTripTimeout, kShortestCapMs);
    EXPECT_LE(static_cast<std::int32_t>(peer->nextTimeout - waiting->sentTime), static_cast<std::int32_t>(kShortestCapMs));
}

TEST(EnetLink, TheAnswerToAConnectThatIsNotAcknowledgedGoesAgainSoon) {
    Link link;
    // The server has answered and waits for the client's acknowledgement, which never comes.
    ASSERT_TRUE(link.pumpUntil([&] { return link.serverPeer()->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT; }));
    link.toServer->setBlocked(true);
    expectResentWithinTheShortestCap(link.serverPeer());
}

TEST(EnetLink, AClientsFirstPacketThatIsNotAcknowledgedGoesAgainSoon) {
    Link link;
    ASSERT_TRUE(link.pumpUntil([&] {
        return link.clientPeer->state == ENET_PEER_STATE_CONNECTED && link.serverPeer()->state == ENET_PEER_STATE_CONNECTED;
    }));
    ASSERT_EQ(link.clientPeer->lastReceiveTime, 0u) << "nothing of the client's acknowledged yet";
    link.toServer->setBlocked(true);
    const char hello[] = "hello";
    enet_peer_send(link.clientPeer, kReliableChannel, enet_packet_create(hello, sizeof hello, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(link.client);
    expectResentWithinTheShortestCap(link.clientPeer);
}

TEST(EnetLink, OnceARoundTripIsMeasuredTheWaitFollowsIt) {
    Link link;
    ASSERT_TRUE(link.pumpUntil([&] { return link.serverPeer()->state == ENET_PEER_STATE_CONNECTED; }));
    const char hello[] = "hello";
    enet_peer_send(link.clientPeer, kReliableChannel, enet_packet_create(hello, sizeof hello, ENET_PACKET_FLAG_RELIABLE));
    ASSERT_TRUE(link.pumpUntil([&] { return link.clientPeer->lastReceiveTime != 0 && !firstUnacknowledged(link.clientPeer); }));
    // A slow link: its measured round trip, not the shortest cap, sets the wait.
    link.clientPeer->roundTripTime = 400;
    link.clientPeer->roundTripTimeVariance = 50;
    link.toServer->setBlocked(true);
    enet_peer_send(link.clientPeer, kReliableChannel, enet_packet_create(hello, sizeof hello, ENET_PACKET_FLAG_RELIABLE));
    enet_host_flush(link.client);
    ENetOutgoingCommand* waiting = firstUnacknowledged(link.clientPeer);
    ASSERT_NE(waiting, nullptr);
    waiting->roundTripTimeout = 5000;  // as after several doublings
    limitResendBackoff(link.clientPeer);
    EXPECT_EQ(waiting->roundTripTimeout, 2u * (400 + 4 * 50));
}

}  // namespace
}  // namespace st
