/*
 * Stands in as the listener of a room session and sorts what it hears into two kinds of record.
 * Changes of connection, room and players become text, while objects, calls, streams and scene
 * changes are kept as the values they came with. Each list grows in order of arrival until clear
 * empties it.
 */
#pragma once
// Writes every notification of a room session as a line, and keeps the
// traffic it was handed, for tests of the room client itself.
#include <string>
#include <vector>

#include "platform/net/room_session.h"

namespace st::test {

// Only records: no callback answers the session or changes it, so listening does not alter the run
// under test.
class SessionRecorder : public RoomSessionEvents {
public:
    // One list for many kinds of event, so their order relative to each other can be checked. The
    // lists below hold no position in it.
    std::vector<std::string> lines;
    std::vector<ObjectCreated> created;
    std::vector<std::int32_t> destroyed;
    std::vector<RemoteCallEvent> calls;
    std::vector<StreamUpdate> streams;
    std::vector<std::string> scenes;
    // One entry per notification, so the outer size tells how often it came, even when the list of
    // ids was empty.
    std::vector<std::vector<std::int32_t>> objectsAfterRejoin;

    bool saw(const std::string& line) const;
    int count(const std::string& line) const;
    void clear();

    void onConnectedToServer() override;
    void onConnectionFailed(ConnectFailure c) override;
    void onConnectionLost(DisconnectCause c) override;
    void onJoinedLobby() override;
    void onRoomListChanged() override;
    void onCreatedRoom() override;
    void onCreateRoomFailed(FailureCode code, const std::string& m) override;
    void onJoinedRoom() override;
    void onJoinRoomFailed(FailureCode code, const std::string& m) override;
    void onJoinRandomFailed(FailureCode code, const std::string& m) override;
    void onLeftRoom() override;
    void onPlayerConnected(const RoomPlayer& p) override;
    void onPlayerDisconnected(const RoomPlayer& p) override;
    void onMasterClientChanged(const RoomPlayer& p) override;
    void onRoomPropertiesChanged(const PropertyTable& t) override;
    void onPlayerPropertiesChanged(const RoomPlayer& p, const PropertyTable& t) override;
    void onDestroyRefused(std::int32_t viewId) override;
    // Stores a copy, so a test can look at the event after the callback has returned.
    void onObjectCreated(const ObjectCreated& o) override { created.push_back(o); }
    void onObjectDestroyed(std::int32_t viewId) override { destroyed.push_back(viewId); }
    void onRemoteCall(const RemoteCallEvent& c) override { calls.push_back(c); }
    void onStreamUpdate(const StreamUpdate& u) override { streams.push_back(u); }
    void onRoomSceneChanged(const std::string& s) override { scenes.push_back(s); }
    void onRoomObjectsAfterRejoin(const std::vector<std::int32_t>& ids) override { objectsAfterRejoin.push_back(ids); }
};

}  // namespace st::test
