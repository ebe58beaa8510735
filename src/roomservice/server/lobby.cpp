/*
 * Keeps the room list of one game version in step for two audiences. A change to a room held here
 * is noted twice: for the browsing clients in changed_ and removed_, for the directory in
 * unsentChanged_ and unsentRemoved_. Rooms of other processes touch only the clients' pair. The
 * sets hold names, not listings, so repeated changes collapse and takeChanges reads the state at
 * that moment. A name held both here and elsewhere is listed as the local room.
 */
#include "roomservice/server/lobby.h"

#include <algorithm>

#include "roomservice/protocol/codec.h"

namespace st {

std::vector<RoomList> splitRoomList(RoomList list, std::size_t maxBytes, std::size_t maxEntries) {
    // Room for the message's own fields: its type, the flag and two counts.
    constexpr std::size_t kOwnBytes = 16;
    // The header allowance comes off the limit, so 1000 leaves 984 for entries; limits of 32 or
    // less leave 16.
    maxBytes = maxBytes > 2 * kOwnBytes ? maxBytes - kOwnBytes : kOwnBytes;
    // Starting with one piece means an empty list still yields one message, which carries the
    // replace flag.
    std::vector<RoomList> pieces(1);
    pieces.back().replace = list.replace;
    std::size_t bytes = 0;
    auto roomFor = [&](std::size_t n) {
        RoomList& last = pieces.back();
        std::size_t entries = last.rooms.size() + last.removed.size();
        // An entry too big for the limit gets a piece to itself, because an empty piece takes
        // whatever comes. With maxEntries 100, 250 small rooms fill pieces of 100, 100 and 50.
        if (entries > 0 && (bytes + n > maxBytes || entries >= maxEntries)) {
            pieces.emplace_back();
            bytes = 0;
        }
        bytes += n;
        return &pieces.back();
    };
    for (auto& e : list.rooms) {
        std::size_t n = encodedSize(e);
        roomFor(n)->rooms.push_back(std::move(e));
    }
    // Removed names go on filling the last piece of rooms, so one piece can hold both kinds.
    for (auto& name : list.removed) {
        std::size_t n = name.size() + 5;
        roomFor(n)->removed.push_back(std::move(name));
    }
    return pieces;
}

Room* Lobby::find(const std::string& name) {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

Room& Lobby::create(std::uint64_t id, std::string name, const RoomOptions& options, double nowMs) {
    auto room = std::make_unique<Room>(id, name, options, nowMs);
    Room& ref = *room;
    // The name must be free: emplace keeps an existing entry, and order_ would then point at a
    // room that is gone.
    rooms_.emplace(name, std::move(room));
    order_.push_back(&ref);
    changed(name);
    return ref;
}

void Lobby::remove(const std::string& roomName) {
    std::string name = roomName;  // the caller's string may belong to the room
    auto it = rooms_.find(name);
    if (it == rooms_.end()) return;
    order_.erase(std::find(order_.begin(), order_.end(), it->second.get()));
    rooms_.erase(it);
    // A change not yet sent is overtaken by the removal, so the directory hears only the latter.
    unsentChanged_.erase(name);
    unsentRemoved_.insert(name);
    // Another process lists the same name, so clients get that listing instead of a removal.
    if (elsewhere_.count(name)) return listChanged(name);
    changed_.erase(name);
    removed_.insert(name);
}

RoomListEntry Lobby::entryFor(const Room& room) {
    RoomListEntry e;
    e.name = room.name();
    e.playerCount = room.playerCount();
    e.maxPlayers = room.maxPlayers();
    for (const auto& key : room.listedProperties()) {
        auto it = room.properties().find(key);
        if (it != room.properties().end()) e.properties.emplace(key, it->second);
    }
    return e;
}

void Lobby::changed(const std::string& roomName) {
    unsentRemoved_.erase(roomName);
    unsentChanged_.insert(roomName);
    listChanged(roomName);
}

void Lobby::listChanged(const std::string& roomName) {
    removed_.erase(roomName);
    changed_.insert(roomName);
}

const DirectoryRoom* Lobby::findElsewhere(const std::string& name) const {
    auto it = elsewhere_.find(name);
    return it == elsewhere_.end() ? nullptr : &it->second;
}

void Lobby::listElsewhere(DirectoryRoom room) {
    // Copied first, because the move below empties the listing.
    std::string name = room.listing.name;
    elsewhere_[name] = std::move(room);
    listChanged(name);
}

void Lobby::unlistElsewhere(const std::string& name, const std::string& host) {
    auto it = elsewhere_.find(name);
    // The host check keeps a late notice from a former holder from removing the listing of a new
    // one.
    if (it == elsewhere_.end() || it->second.host != host) return;
    elsewhere_.erase(it);
    if (find(name)) return;
    changed_.erase(name);
    removed_.insert(name);
}

void Lobby::replaceElsewhere(std::vector<DirectoryRoom> rooms) {
    std::map<std::string, DirectoryRoom> now;
    // If a name comes twice, the last one wins.
    for (auto& r : rooms) now[r.listing.name] = std::move(r);
    for (const auto& [name, old] : elsewhere_)
        if (!now.count(name) && !find(name)) {
            changed_.erase(name);
            removed_.insert(name);
        }
    for (const auto& [name, room] : now) listChanged(name);
    elsewhere_ = std::move(now);
}

void Lobby::takeDirectoryChanges(std::vector<std::string>& changed, std::vector<std::string>& removed) {
    changed.assign(unsentChanged_.begin(), unsentChanged_.end());
    removed.assign(unsentRemoved_.begin(), unsentRemoved_.end());
    unsentChanged_.clear();
    unsentRemoved_.clear();
}

RoomList Lobby::takeChanges() {
    RoomList list;
    for (const auto& name : changed_) {
        if (Room* r = find(name))
            list.rooms.push_back(entryFor(*r));
        else if (const DirectoryRoom* d = findElsewhere(name))
            list.rooms.push_back(d->listing);
    }
    list.removed.assign(removed_.begin(), removed_.end());
    changed_.clear();
    removed_.clear();
    return list;
}

}  // namespace st
