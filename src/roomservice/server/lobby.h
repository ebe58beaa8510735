#pragma once
// The rooms of one game version, the clients browsing them, and the changes
// to the room list not yet pushed to those clients. Over several processes
// it also lists the rooms the others hold, and keeps what the shared
// directory has yet to hear of its own.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "roomservice/server/room.h"
#include "roomservice/server/room_directory.h"

namespace st {

// A room list cut into messages of at most `maxEntries` rooms or names and
// `maxBytes` of them; only the first keeps the list's "replace".
std::vector<RoomList> splitRoomList(RoomList list, std::size_t maxBytes, std::size_t maxEntries);

class Lobby {
public:
    Lobby(std::string gameVersion, std::string openedBy) : version_(std::move(gameVersion)), openedBy_(std::move(openedBy)) {}

    const std::string& gameVersion() const { return version_; }
    // The address whose client named this version first.
    const std::string& openedBy() const { return openedBy_; }
    bool unused() const { return online == 0 && order_.empty(); }

    // --- rooms ---
    Room* find(const std::string& name);
    Room& create(std::uint64_t id, std::string name, const RoomOptions& options, double nowMs);
    void remove(const std::string& name);
    const std::vector<Room*>& roomsInOrder() const { return order_; }
    // Rooms held here.
    int roomCount() const { return static_cast<int>(order_.size()); }
    static RoomListEntry entryFor(const Room& room);

    // --- rooms other processes hold ---
    const DirectoryRoom* findElsewhere(const std::string& name) const;
    void listElsewhere(DirectoryRoom room);
    // Only while `host` still holds it by that name.
    void unlistElsewhere(const std::string& name, const std::string& host);
    void replaceElsewhere(std::vector<DirectoryRoom> rooms);
    const std::map<std::string, DirectoryRoom>& roomsElsewhere() const { return elsewhere_; }
    // Rooms listed: held here and elsewhere.
    int listedCount() const { return roomCount() + static_cast<int>(elsewhere_.size()); }
    // Players online in the other processes.
    int onlineElsewhere = 0;
    // What the directory last heard of `online`.
    int reportedOnline = 0;

    // Rooms held here that changed or went since the last call, for the directory.
    void takeDirectoryChanges(std::vector<std::string>& changed, std::vector<std::string>& removed);

    // --- clients browsing the list (not in a room) ---
    const std::unordered_set<ClientSession*>& browsing() const { return browsing_; }
    void startBrowsing(ClientSession* c) { browsing_.insert(c); }
    void stopBrowsing(ClientSession* c) { browsing_.erase(c); }
    // Everybody connected with this game version, in a room or not.
    int online = 0;

    // --- list changes ---
    // A room held here changed.
    void changed(const std::string& roomName);
    bool hasChanges() const { return !changed_.empty() || !removed_.empty(); }
    // The pending update, which is then forgotten.
    RoomList takeChanges();

    double nextListPushMs = -1e300;
    double lastStatsPushMs = -1e300;
    LobbyStats lastStats{-1, -1};

private:
    // For the clients browsing.
    void listChanged(const std::string& roomName);

    std::string version_;
    std::string openedBy_;
    std::map<std::string, std::unique_ptr<Room>> rooms_;
    std::vector<Room*> order_;  // creation order
    std::unordered_set<ClientSession*> browsing_;
    std::set<std::string> changed_, removed_;
    std::map<std::string, DirectoryRoom> elsewhere_;
    std::set<std::string> unsentChanged_, unsentRemoved_;
};

}  // namespace st
