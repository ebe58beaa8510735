#pragma once
// What the service core needs to run as one of several processes: a shared
// directory of the rooms of every process (their listings and creation
// order), the players online in each lobby, and seat requests between
// processes. Calls only queue work and never wait; what comes back, and what
// other processes change, the core takes at each tick.
#include <cstdint>
#include <string>
#include <vector>

#include "roomservice/protocol/messages.h"

namespace st {

// A room as the directory lists it.
struct DirectoryRoom {
    std::string host;  // the process holding it
    std::uint64_t order = 0;  // creation order over the whole service
    RoomListEntry listing;
};

// Another process asks for a seat in a room this process holds.
struct SeatRequest {
    std::string from;
    std::uint64_t requestId = 0;
    std::string gameVersion, room, player;
};

struct DirectoryEvent {
    enum class Type {
        Claimed,        // tag, room: the name is ours (room.order set)
        ClaimRefused,   // tag, code: the name is taken, or the directory is unreachable
        Listed,         // gameVersion, room: a room of another process, new or changed
        Unlisted,       // gameVersion, room.listing.name, room.host
        Snapshot,       // gameVersion, rooms: every room of a lobby just watched
        SeatRequested,  // request
        SeatGranted,    // tag, room.listing.name, address, token
        SeatDenied,     // tag, code
        PlayersElsewhere,  // gameVersion, count: online in the other processes
    };
    DirectoryEvent() = default;
    explicit DirectoryEvent(Type t) : type(t) {}
    Type type = Type::Listed;
    std::uint64_t tag = 0;
    FailureCode code = FailureCode::None;
    std::string gameVersion;
    DirectoryRoom room;
    std::vector<DirectoryRoom> rooms;
    SeatRequest request;
    std::string address, token;
    int count = 0;
};

class RoomDirectory {
public:
    virtual ~RoomDirectory() = default;
    // This process's name in the directory.
    virtual const std::string& processId() const = 0;

    // --- rooms held here ---
    // Takes a name for a new room (an empty name: one is made up); the
    // answer is Claimed or ClaimRefused with the same tag.
    virtual void claim(std::uint64_t tag, const std::string& gameVersion, const RoomListEntry& listing) = 0;
    virtual void update(const std::string& gameVersion, const RoomListEntry& listing) = 0;
    virtual void remove(const std::string& gameVersion, const std::string& name) = 0;
    virtual void setPlayersOnline(const std::string& gameVersion, int count) = 0;

    // --- lobbies browsed here: a Snapshot, then Listed and Unlisted ---
    virtual void watch(const std::string& gameVersion) = 0;
    virtual void unwatch(const std::string& gameVersion) = 0;

    // --- seats ---
    // Asks the process holding the room; the answer is SeatGranted or SeatDenied.
    virtual void requestSeat(std::uint64_t tag, const std::string& gameVersion, const std::string& room,
                             const std::string& player) = 0;
    // The answer to a SeatRequested: a token, or a failure code.
    virtual void answerSeat(const SeatRequest& request, FailureCode code, const std::string& token) = 0;

    // What came since the last call.
    virtual void take(std::vector<DirectoryEvent>& out) = 0;
};

}  // namespace st
