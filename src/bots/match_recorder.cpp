/*
 * Builds the match log from two sources: property changes that the room client pushes through the
 * listener callbacks, and the kill feed and the town, which are polled at each frame's end. Both
 * stop when recording_ goes false, so the log then stays as it is. The hash and the count both
 * work on text(), so a change to its layout changes them too.
 */
#include "bots/match_recorder.h"

#include <cstdio>
#include <initializer_list>

#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/net/room_client.h"
#include "world/Destrukce_domu.h"
#include "world/explozeAuta.h"

namespace st {

namespace {

// Walks the given keys rather than the table, so keys that changed together are logged in the
// order the caller lists them, whatever order the table has.
void recordKeys(std::vector<std::string>& out, const std::string& prefix, const PropertyTable& changed,
                std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (auto it = changed.find(key); it != changed.end()) out.push_back(prefix + key + " " + describe(it->second));
}

}  // namespace

// ---------------------------------------------------------------- the log

std::string MatchLog::text() const {
    std::string out;
    for (const std::string& line : changes) out += "change " + line + "\n";
    for (const auto& [player, lines] : notices)
        for (const std::string& line : lines) out += "notice " + line + "\n";
    for (const std::string& name : wrecked) out += "wrecked " + name + "\n";
    return out;
}

std::string MatchLog::hash() const {
    std::uint64_t h = 14695981039346656037ull;
    // The bytes are taken as unsigned, so a letter above 127 in a name is not sign-extended into
    // the upper bits of the hash.
    for (unsigned char c : text()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen digits and the terminator; the format pads with zeros, so the length is fixed.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(h));
    return digits;
}

int MatchLog::count(const std::string& fragment) const {
    const std::string all = text();
    int n = 0;
    // The search goes on one character after each hit, so overlapping hits count: "aa" is found
    // twice in "aaa".
    for (auto at = all.find(fragment); at != std::string::npos; at = all.find(fragment, at + 1)) ++n;
    return n;
}

// ---------------------------------------------------------------- recording

MatchRecorder::MatchRecorder(Engine& engine) {
    // The room client came first, so it goes first when the engine ends and
    // never calls a recorder that is gone.
    if (RoomClient* room = engine.findSystem<RoomClient>()) room->addListener(this);
}

void MatchRecorder::onPlayerPropertiesChanged(const RoomPlayer& player, const PropertyTable& changed) {
    if (recording_) recordKeys(log_.changes, player.name() + " ", changed, {room::kTeamName, room::kKills, room::kDeaths});
}

void MatchRecorder::onRoomPropertiesChanged(const PropertyTable& changed) {
    if (recording_) recordKeys(log_.changes, "", changed, {room::kTeam1Score, room::kTeam2Score});
}

void MatchRecorder::endFrame(Engine& engine) {
    if (!recording_) return;
    for (const FeedNotice& n : feed_.newNotices(engine)) {
        // A kill is the killer's client's notice; a fall the fallen player's own.
        if (n.verb == "killed") log_.notices[n.actor].push_back(n.actor + " killed " + n.victim);
        if (n.verb == "fell down") log_.notices[n.actor].push_back(n.actor + " fell down");
    }
    lookAtTown(engine);
}

// Houses that fell or are falling and cars that blew up, in the level the
// room plays; a town left behind with its scene is not wrecked.
void MatchRecorder::lookAtTown(Engine& engine) {
    RoomMultiplayerMenu* manager = findRoomManager(engine);
    if (!manager || manager->fadeDir == 1) return;
    // A new level empties the set before the comparison below, or the old town's names would all
    // be missing and count as wrecked.
    if (engine.activeScene().name() != level_) {
        level_ = engine.activeScene().name();
        standing_.clear();
    }
    std::set<std::string> whole;
    for (Destrukce_domu* house : engine.findObjectsOfType<Destrukce_domu>())
        if (house->state != Destrukce_domu::HIT_DESTROY && house->state != Destrukce_domu::DESTROY)
            whole.insert(house->gameObject().name());
    for (explozeAuta* car : engine.findObjectsOfType<explozeAuta>())
        if (!car->dead) whole.insert(car->gameObject().name());
    // A name seen whole before and not now is wrecked. Names stay in standing_, so this repeats
    // every frame, and the set takes each only once.
    for (const std::string& name : standing_)
        if (!whole.count(name)) log_.wrecked.insert(name);
    standing_.insert(whole.begin(), whole.end());
}

}  // namespace st
