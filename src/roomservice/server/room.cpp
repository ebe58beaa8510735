/*
 * Holds the state of one room and keeps its indexes in agreement. An object lives in objects_
 * under its first view id, has a place in creationOrder_, and has one viewToObject_ entry for each
 * of its views; addObject and removeObject change all three together. Buffered calls keep send
 * order, with a count per sender beside them that every removal must lower.
 */
#include "roomservice/server/room.h"

#include <algorithm>

namespace st {

Room::Room(std::uint64_t id, std::string name, const RoomOptions& options, double nowMs)
    : id_(id),
      order_(id),
      name_(std::move(name)),
      maxPlayers_(options.maxPlayers),
      ttlMs_(options.playerTtlMs),
      epochMs_(nowMs),
      listed_(options.listedProperties) {
    mergeProperties(properties_, options.properties);
}

bool Room::isListed(const std::string& key) const {
    return std::find(listed_.begin(), listed_.end(), key) != listed_.end();
}

RoomMember* Room::member(std::int32_t actor) {
    for (auto& m : members_)
        if (m.actor == actor) return &m;
    return nullptr;
}

RoomMember& Room::add(std::string name, ClientSession* client) {
    RoomMember m;
    m.actor = nextActor_++;
    m.name = std::move(name);
    m.client = client;
    // Actor numbers only grow and members are appended, so members_ stays sorted and pickMaster
    // can take the first active one. The returned reference holds until the vector next changes.
    members_.push_back(std::move(m));
    return members_.back();
}

void Room::remove(std::int32_t actor) {
    members_.erase(std::remove_if(members_.begin(), members_.end(), [&](const RoomMember& m) { return m.actor == actor; }),
                   members_.end());
}

std::int32_t Room::pickMaster() const {
    for (const auto& m : members_)
        if (m.active()) return m.actor;
    return 0;
}

const NetObject* Room::objectOfView(std::int32_t viewId) const {
    auto it = viewToObject_.find(viewId);
    if (it == viewToObject_.end()) return nullptr;
    auto o = objects_.find(it->second);
    return o == objects_.end() ? nullptr : &o->second;
}

std::vector<const NetObject*> Room::objectsInOrder() const {
    std::vector<const NetObject*> out;
    out.reserve(creationOrder_.size());
    // at() throws if creationOrder_ names an object that objects_ lacks.
    for (std::int32_t id : creationOrder_) out.push_back(&objects_.at(id));
    return out;
}

bool Room::viewsFree(std::int32_t firstViewId, int count) const {
    for (int i = 0; i < count; ++i)
        if (viewToObject_.count(firstViewId + i)) return false;
    return true;
}

void Room::addObject(NetObject object) {
    // An object with first view id 5 and three views makes 5, 6 and 7 all map to 5.
    for (int i = 0; i < object.viewCount; ++i) viewToObject_[object.viewId + i] = object.viewId;
    creationOrder_.push_back(object.viewId);
    std::int32_t id = object.viewId;
    objects_.emplace(id, std::move(object));
}

void Room::removeObject(std::int32_t viewId) {
    auto it = objects_.find(viewId);
    if (it == objects_.end()) return;
    // The view count is read from the object, so its views must go before the object does.
    for (int i = 0; i < it->second.viewCount; ++i) viewToObject_.erase(viewId + i);
    objects_.erase(it);
    creationOrder_.erase(std::find(creationOrder_.begin(), creationOrder_.end(), viewId));
    dropBufferedIf([&](const BufferedCall& c) { return c.objectViewId == viewId; });
}

int Room::bufferedBy(std::int32_t sender) const {
    auto it = bufferedBy_.find(sender);
    return it == bufferedBy_.end() ? 0 : it->second;
}

void Room::buffer(BufferedCall call) {
    call.seq = nextSeq_++;
    ++bufferedBy_[call.sender];
    buffered_.push_back(std::move(call));
}

void Room::dropBufferedCallsOf(std::int32_t sender) {
    if (bufferedBy(sender) == 0) return;
    dropBufferedIf([&](const BufferedCall& c) { return c.sender == sender; });
}

bool Room::dropOldestCallOfDeparted() {
    auto it = std::find_if(buffered_.begin(), buffered_.end(),
                           [&](const BufferedCall& c) { return member(c.sender) == nullptr; });
    if (it == buffered_.end()) return false;
    if (--bufferedBy_[it->sender] == 0) bufferedBy_.erase(it->sender);
    buffered_.erase(it);
    return true;
}

template <class Pred>
void Room::dropBufferedIf(Pred pred) {
    // The dropped calls must stay intact behind the partition point, because their senders are
    // read below to lower the counts; remove_if would not promise that.
    auto gone = std::stable_partition(buffered_.begin(), buffered_.end(), [&](const BufferedCall& c) { return !pred(c); });
    for (auto it = gone; it != buffered_.end(); ++it)
        if (--bufferedBy_[it->sender] == 0) bufferedBy_.erase(it->sender);
    buffered_.erase(gone, buffered_.end());
}

std::vector<std::int32_t> Room::objectsOwnedBy(std::int32_t actor) const {
    std::vector<std::int32_t> out;
    for (std::int32_t id : creationOrder_)
        if (objects_.at(id).owner == actor) out.push_back(id);
    return out;
}

}  // namespace st
