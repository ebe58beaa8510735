#pragma once
// A player of the current room as the game sees it: a shared handle, so a
// copy kept in a list sees later changes and stays valid after the player left.
#include <cstdint>
#include <memory>
#include <string>

#include "roomservice/protocol/value.h"

namespace st {

struct PlayerRecord {
    std::int32_t actor = 0;
    std::string name;
    PropertyTable properties;
    bool local = false;
    bool master = false;
    bool inactive = false;
    bool left = false;
};

class RoomPlayer {
public:
    RoomPlayer() = default;
    explicit RoomPlayer(std::shared_ptr<PlayerRecord> record) : record_(std::move(record)) {}

    explicit operator bool() const { return record_ != nullptr; }
    std::int32_t actorNumber() const { return record_ ? record_->actor : 0; }
    const std::string& name() const { return record_ ? record_->name : empty().name; }
    const PropertyTable& properties() const { return record_ ? record_->properties : empty().properties; }
    bool isLocal() const { return record_ && record_->local; }
    bool isMasterClient() const { return record_ && record_->master; }
    bool isInactive() const { return record_ && record_->inactive; }
    bool hasLeft() const { return record_ && record_->left; }

    // The same player: the same actor number (the local player outside a
    // room has none and equals only itself).
    bool operator==(const RoomPlayer& o) const {
        if (!record_ || !o.record_) return record_ == o.record_;
        return record_ == o.record_ || (record_->actor != 0 && record_->actor == o.record_->actor);
    }

private:
    static const PlayerRecord& empty() {
        static const PlayerRecord none;
        return none;
    }
    std::shared_ptr<PlayerRecord> record_;
};

}  // namespace st
