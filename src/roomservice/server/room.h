#pragma once
// One room's state: players by actor number, properties, the scene its master
// loaded, network objects and the buffered calls replayed to late joiners.
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "roomservice/protocol/messages.h"
#include "roomservice/protocol/wire.h"

namespace st {

struct ClientSession;

struct RoomMember {
    std::int32_t actor = 0;
    std::string name;
    PropertyTable properties;
    ClientSession* client = nullptr;  // none while inactive
    double inactiveUntilMs = 0;
    // What a rejoin must show: handed to this player's client alone.
    std::string rejoinTicket;
    // Buffered calls from this number on reached the member after its connection dropped.
    std::uint64_t bufferedSeen = 0;

    bool active() const { return client != nullptr; }
};

// The room keeps each network object just as it announces it to late joiners.
using NetObject = ObjectCreated;

struct BufferedCall {
    std::int32_t objectViewId = 0;  // the object's first view id, or a scene view id
    std::int32_t sender = 0;
    Bytes event;                    // the encoded call as late joiners receive it
    std::uint64_t seq = 0;          // in send order, given by the room
};

class Room {
public:
    Room(std::uint64_t id, std::string name, const RoomOptions& options, double nowMs);

    std::uint64_t id() const { return id_; }
    // Its place among the lobby's rooms by age (over every process of the service).
    std::uint64_t order() const { return order_; }
    void setOrder(std::uint64_t order) { order_ = order; }
    const std::string& name() const { return name_; }
    std::int32_t maxPlayers() const { return maxPlayers_; }
    std::int32_t playerTtlMs() const { return ttlMs_; }
    double epochMs() const { return epochMs_; }
    const std::vector<std::string>& listedProperties() const { return listed_; }
    bool isListed(const std::string& key) const;

    PropertyTable& properties() { return properties_; }
    const PropertyTable& properties() const { return properties_; }
    const std::string& scene() const { return scene_; }
    void setScene(std::string scene) { scene_ = std::move(scene); }

    // --- players ---
    const std::vector<RoomMember>& members() const { return members_; }
    std::vector<RoomMember>& members() { return members_; }
    RoomMember* member(std::int32_t actor);
    int playerCount() const { return static_cast<int>(members_.size()); }
    bool full() const { return playerCount() >= maxPlayers_; }
    bool empty() const { return members_.empty(); }
    RoomMember& add(std::string name, ClientSession* client);
    void remove(std::int32_t actor);
    std::int32_t master() const { return master_; }
    // The lowest active actor number, or 0 when nobody is active.
    std::int32_t pickMaster() const;
    void setMaster(std::int32_t actor) { master_ = actor; }
    // Actor numbers run out only after two thousand joins.
    bool acceptsMoreActors() const { return nextActor_ < 0x7FFFFFFF / kViewIdsPerActor; }

    // --- network objects ---
    std::vector<const NetObject*> objectsInOrder() const;
    int objectCount() const { return static_cast<int>(objects_.size()); }
    // The object owning a view id (any of its views), or null.
    const NetObject* objectOfView(std::int32_t viewId) const;
    bool viewsFree(std::int32_t firstViewId, int count) const;
    void addObject(NetObject object);
    // Removes the object with that first view id and its buffered calls.
    void removeObject(std::int32_t viewId);
    std::vector<std::int32_t> objectsOwnedBy(std::int32_t actor) const;

    // --- buffered calls ---
    const std::deque<BufferedCall>& bufferedCalls() const { return buffered_; }
    int bufferedCount() const { return static_cast<int>(buffered_.size()); }
    int bufferedBy(std::int32_t sender) const;
    void buffer(BufferedCall call);
    // The number the next buffered call gets.
    std::uint64_t nextBufferedSeq() const { return nextSeq_; }
    // An offender's calls go with it when it is cut off.
    void dropBufferedCallsOf(std::int32_t sender);
    // Makes room for one call by dropping the oldest call of a player who has
    // left; false when every buffered call belongs to a player still here.
    bool dropOldestCallOfDeparted();

private:
    std::uint64_t id_;
    std::uint64_t order_;
    std::string name_;
    std::int32_t maxPlayers_;
    std::int32_t ttlMs_;
    double epochMs_;
    std::vector<std::string> listed_;
    PropertyTable properties_;
    std::string scene_;

    std::vector<RoomMember> members_;  // by actor number
    std::int32_t nextActor_ = 1;
    std::int32_t master_ = 0;

    std::unordered_map<std::int32_t, NetObject> objects_;  // by first view id
    std::vector<std::int32_t> creationOrder_;
    std::unordered_map<std::int32_t, std::int32_t> viewToObject_;
    std::deque<BufferedCall> buffered_;  // in send order
    std::unordered_map<std::int32_t, int> bufferedBy_;  // by sender
    std::uint64_t nextSeq_ = 0;

    template <class Pred>
    void dropBufferedIf(Pred pred);
};

}  // namespace st
