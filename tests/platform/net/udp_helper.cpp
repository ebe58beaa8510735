// A room client in its own process, for the tests to kill: joins a room,
// creates an object, says "ready" and keeps its connection alive.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/net/enet_transport.h"
#include "platform/net/room_session.h"

int main(int argc, char** argv) {
    // Needs the port and the room name; exits with 2 if either is missing.
    if (argc < 3) return 2;
    std::uint16_t port = static_cast<std::uint16_t>(std::stoi(argv[1]));
    std::string room = argv[2];
    auto start = std::chrono::steady_clock::now();
    auto clock = [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    st::RoomSessionEvents events;
    st::RoomSession session({}, [port] { return std::make_unique<st::EnetTransport>("127.0.0.1", port, 2000, 2000); },
                            clock, events);
    session.setPlayerName("helper");
    session.connect("0.9");
    bool asked = false, ready = false;
    // The helper expects to be killed. The 10 s limit, after which it exits with 1, keeps it from
    // outliving a test that failed to do so.
    while (clock() < 10000) {
        session.update();
        if (session.inLobby() && !asked) {
            // Keeps joinRoom's result, so a request that was refused is made again on the next
            // pass.
            asked = session.joinRoom(room);
        }
        if (session.inRoom() && !ready) {
            std::int32_t view = session.allocateViewIds(1);
            session.sendInstantiate(st::Instantiate{view, 1, "Spider2", {}, {}, 0});
            session.flush();
            ready = true;
            std::printf("ready\n");
            // Standard output is a pipe here and therefore buffered. Without this flush the parent
            // would keep waiting for the word.
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return 1;
}
