#pragma once
// What a room's match did, as one client saw it: every change of a player's
// team, score ("Kills") and deaths and of the team scores, in the order the
// room service applied them; the kills and falls of the kill feed, under the
// player whose client made each, in the order it made them; and the houses
// and cars wrecked. Each part is in an order every client of the room sees
// alike (the service orders the changes; one client's notices reach everyone
// in the order it sent them; what was wrecked is listed by name), so the
// logs of all clients of one match are equal, and a match replayed with the
// same seeds gives the same log.
//
// Add it to an engine after its room client; it records from then on until
// stop().
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bots/kill_feed_reader.h"
#include "platform/engine/engine_system.h"
#include "platform/net/room_callbacks.h"

namespace st {

class RoomClient;

struct MatchLog {
    std::vector<std::string> changes;                          // "Anna Kills 120", "Team1Score 2"
    std::map<std::string, std::vector<std::string>> notices;   // by player: "Anna killed Bert", "Dan fell down"
    std::set<std::string> wrecked;                             // "House12", "Car3"

    // One line per entry: the changes, then the notices, then what was wrecked.
    std::string text() const;
    // FNV-1a over text(), as sixteen hex digits.
    std::string hash() const;
    int count(const std::string& fragment) const;
};

class MatchRecorder : public EngineSystem, private RoomCallbacks {
public:
    explicit MatchRecorder(Engine& engine);
    void stop() { recording_ = false; }
    bool recording() const { return recording_; }
    const MatchLog& log() const { return log_; }

    void endFrame(Engine& engine) override;

private:
    void onPlayerPropertiesChanged(const RoomPlayer& player, const PropertyTable& changed) override;
    void onRoomPropertiesChanged(const PropertyTable& changed) override;
    void lookAtTown(Engine& engine);

    MatchLog log_;
    bool recording_ = true;
    KillFeedReader feed_;
    std::string level_;            // the level scene whose town is watched
    std::set<std::string> standing_;  // houses and cars seen whole in it
};

}  // namespace st
