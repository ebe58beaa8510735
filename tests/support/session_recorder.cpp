/*
 * Turns session notifications into short fixed texts that a test can compare word for word. Each
 * callback appends to the same list, so the list also shows the order in which they came. Tests
 * query it with saw and count, and call clear to look at one phase on its own.
 */
#include "session_recorder.h"

#include <algorithm>

namespace st::test {

namespace {
// Joins the parts with single spaces: what "join", code 7 and message "full" give is "join failed
// 7 full".
std::string failed(const char* what, FailureCode code, const std::string& message) {
    return std::string(what) + " failed " + std::to_string(static_cast<int>(code)) + " " + message;
}
}  // namespace

// The whole line has to match. Asking for "player connected" does not find "player connected B".
bool SessionRecorder::saw(const std::string& line) const {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Counts exact matches, for events that must come a given number of times.
int SessionRecorder::count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Empties the kept traffic along with the lines, so a later check cannot pass on something from
// before.
void SessionRecorder::clear() {
    lines.clear();
    created.clear();
    destroyed.clear();
    calls.clear();
    streams.clear();
    scenes.clear();
    objectsAfterRejoin.clear();
}

void SessionRecorder::onConnectedToServer() { lines.push_back("connected"); }
void SessionRecorder::onConnectionFailed(ConnectFailure c) { lines.push_back(std::string("connect failed: ") + toString(c)); }
void SessionRecorder::onConnectionLost(DisconnectCause c) { lines.push_back(std::string("lost: ") + toString(c)); }
void SessionRecorder::onJoinedLobby() { lines.push_back("joined lobby"); }
void SessionRecorder::onRoomListChanged() { lines.push_back("room list"); }
void SessionRecorder::onCreatedRoom() { lines.push_back("created room"); }
void SessionRecorder::onCreateRoomFailed(FailureCode code, const std::string& m) { lines.push_back(failed("create", code, m)); }
void SessionRecorder::onJoinedRoom() { lines.push_back("joined room"); }
void SessionRecorder::onJoinRoomFailed(FailureCode code, const std::string& m) { lines.push_back(failed("join", code, m)); }
void SessionRecorder::onJoinRandomFailed(FailureCode code, const std::string& m) { lines.push_back(failed("random", code, m)); }
void SessionRecorder::onLeftRoom() { lines.push_back("left room"); }
void SessionRecorder::onPlayerConnected(const RoomPlayer& p) { lines.push_back("player connected " + p.name()); }
void SessionRecorder::onPlayerDisconnected(const RoomPlayer& p) { lines.push_back("player disconnected " + p.name()); }
void SessionRecorder::onMasterClientChanged(const RoomPlayer& p) { lines.push_back("master " + p.name()); }
// Writes one line for each changed key, such as "room Round=" followed by the described value. An
// empty table leaves no line.
void SessionRecorder::onRoomPropertiesChanged(const PropertyTable& t) {
    for (const auto& [k, v] : t) lines.push_back("room " + k + "=" + describe(v));
}
// The player's name comes before the key, so the same key set by two differently named players
// gives different lines.
void SessionRecorder::onPlayerPropertiesChanged(const RoomPlayer& p, const PropertyTable& t) {
    for (const auto& [k, v] : t) lines.push_back("player " + p.name() + " " + k + "=" + describe(v));
}
// A refused destroy goes among the lines, while a completed one goes to destroyed, so the two
// cannot be confused.
void SessionRecorder::onDestroyRefused(std::int32_t viewId) { lines.push_back("destroy refused " + std::to_string(viewId)); }

}  // namespace st::test
