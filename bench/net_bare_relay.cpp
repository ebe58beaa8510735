// The floor for the room service's load benchmark: a bare ENet relay that
// copies every packet of a peer to the other peers of its room, with no
// parsing, checks or batching. Rooms are joined with one packet (0xB1, room).
#include <enet/enet.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
// Written by the signal handler and read by the main loop, so it has to be an atomic.
std::atomic<bool> stop{false};
extern "C" void onSignal(int) { stop = true; }
}  // namespace

int main(int argc, char** argv) {
    int port = argc > 1 ? std::atoi(argv[1]) : 7450;
    if (enet_initialize() != 0) return 1;
    ENetAddress address{};
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = static_cast<enet_uint16>(port);
    ENetHost* host = enet_host_create(&address, 4095, 3, 0, 0);
    if (!host) return 1;
    enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, 8 << 20);
    enet_socket_set_option(host->socket, ENET_SOCKOPT_SNDBUF, 8 << 20);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("bare relay on %d\n", port);
    std::fflush(stdout);

    std::unordered_map<std::uint32_t, std::vector<ENetPeer*>> rooms;
    while (!stop) {
        ENetEvent e;
        // Waits up to 1 ms for the first event, then drains those already queued without waiting,
        // so an idle relay still sees `stop` about every millisecond.
        for (int r = enet_host_service(host, &e, 1); r > 0; r = enet_host_check_events(host, &e)) {
            if (e.type == ENET_EVENT_TYPE_CONNECT) {
                // A deceleration of 0 keeps ENet from lowering the peer's throttle when round
                // trips grow, which would make it drop unreliable packets.
                enet_peer_throttle_configure(e.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                             ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
                e.peer->data = nullptr;
            } else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                ENetPacket* in = e.packet;
                if (in->dataLength >= 5 && in->data[0] == 0xB1) {
                    std::uint32_t room;
                    std::memcpy(&room, in->data + 1, 4);
                    rooms[room].push_back(e.peer);
                    // The pointer survives later joins: an unordered_map keeps its elements in
                    // place when it rehashes, and no room is erased.
                    e.peer->data = &rooms[room];
                } else if (auto* members = static_cast<std::vector<ENetPeer*>*>(e.peer->data)) {
                    // One packet, shared by every receiver.
                    ENetPacket* out = enet_packet_create(in->data, in->dataLength, in->flags & ENET_PACKET_FLAG_RELIABLE);
                    for (ENetPeer* p : *members)
                        if (p && p != e.peer) enet_peer_send(p, e.channelID, out);
                    // Each successful send adds a reference, and ENet frees the packet after the
                    // last one. With no receiver, as in a room of one, the count stays 0 and the
                    // packet must be freed here.
                    if (out->referenceCount == 0) enet_packet_destroy(out);
                }
                enet_packet_destroy(in);
            } else if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
                // ENet reuses its peer slots, so a pointer left here would send this room's
                // packets to whoever connects next. The entry is nulled, not erased, and the send
                // loop skips it.
                if (auto* members = static_cast<std::vector<ENetPeer*>*>(e.peer->data))
                    for (auto& p : *members)
                        if (p == e.peer) p = nullptr;
                e.peer->data = nullptr;
            }
        }
        enet_host_flush(host);
    }
    enet_host_destroy(host);
    enet_deinitialize();
    return 0;
}
