#pragma once
// The engine's room client: one per engine. Incoming messages are handled at
// the start of each frame (unless held back) and turned into notifications
// for the components that implement RoomCallbacks, network-created and
// destroyed objects, remote calls and stream reads; the owner's streams go
// out after the late updates on the send tick.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/net/network_view.h"
#include "platform/net/room_session.h"

namespace st {

class Engine;
class GameObject;
class MemoryNetwork;
class EmbeddedRoomService;

class RoomClient : public EngineSystem, private RoomSessionEvents {
public:
    // Reaches the service through `makeTransport`, timing round trips with `clock`.
    RoomClient(Engine& engine, RoomClientSettings settings, TransportFactory makeTransport, LocalClock clock);
    // The game's client: UDP to the configured service, or with no address
    // to one running inside this process.
    RoomClient(Engine& engine, RoomClientSettings settings = {});
    // A client of an in-memory service, for tests.
    RoomClient(Engine& engine, MemoryNetwork& network, RoomClientSettings settings = {});
    ~RoomClient() override;

    RoomSession& session() { return session_; }
    const RoomSession& session() const { return session_; }

    // --- what the game asks most ---
    bool connectUsingSettings(const std::string& gameVersion) { return session_.connect(gameVersion); }
    void disconnect() { session_.disconnect(); }
    bool connected() const { return session_.connected(); }
    bool inRoom() const { return session_.inRoom(); }
    // A dropped connection is being restored to get back into the room; the
    // game plays on meanwhile (streams pause, calls and property sets wait).
    bool rejoining() const { return session_.rejoining(); }
    bool isMasterClient() const { return session_.isMasterClient(); }
    RoomPlayer localPlayer() const { return session_.localPlayer(); }
    std::vector<RoomPlayer> players() const { return session_.players(); }
    const CurrentRoom* currentRoom() const { return session_.currentRoom(); }
    bool setRoomProperties(const PropertyTable& v, const PropertyTable& expected = {}) {
        return session_.setRoomProperties(v, expected);
    }
    bool setLocalPlayerProperties(const PropertyTable& v, const PropertyTable& expected = {}) {
        return session_.setLocalPlayerProperties(v, expected);
    }
    double serverTime() const { return session_.serverTime(); }
    int roundTripTimeMs() const { return session_.roundTripTimeMs(); }

    // Holding back incoming messages (they queue, nothing is lost).
    void setMessageQueueRunning(bool running) { session_.setMessageQueueRunning(running); }
    bool messageQueueRunning() const { return session_.messageQueueRunning(); }

    // --- scenes ---
    // Loads a level here and, from the master, for the whole room.
    void loadLevel(const std::string& scene);
    // With it on, joining a room or the master's change loads the room's level.
    void setAutomaticallySyncScene(bool on) { autoSyncScene_ = on; }
    bool automaticallySyncScene() const { return autoSyncScene_; }

    // --- network objects ---
    // A copy of the template on every client of the room, owned by this one;
    // null outside a room or without such a template.
    GameObject* instantiate(const std::string& templateName, Vec3 position, Quat rotation, int group = 0);
    // Destroys on every client; the service allows it to the owner and the master.
    void destroy(GameObject* object);
    NetworkView* findView(std::int32_t viewId) const;

    // Other listeners beside the components (tools, tests).
    void addListener(RoomCallbacks* listener);
    void removeListener(RoomCallbacks* listener);

    // --- for network views ---
    void registerView(NetworkView& view);
    void sendCall(NetworkView& view, const std::string& name, CallTarget target, std::vector<NetValue> args);
    RoomPlayer playerOf(std::int32_t actor) const;

    // --- EngineSystem ---
    void beginFrame(Engine& engine) override;
    void afterLateUpdate(Engine& engine) override;
    void sceneLoaded(Engine& engine) override;

private:
    // RoomSessionEvents: notifications go to the components.
    void onConnectedToServer() override;
    void onConnectionFailed(ConnectFailure cause) override;
    void onConnectionLost(DisconnectCause cause) override;
    void onJoinedLobby() override;
    void onRoomListChanged() override;
    void onCreatedRoom() override;
    void onCreateRoomFailed(FailureCode code, const std::string& message) override;
    void onJoinedRoom() override;
    void onJoinRoomFailed(FailureCode code, const std::string& message) override;
    void onJoinRandomFailed(FailureCode code, const std::string& message) override;
    void onLeftRoom() override;
    void onPlayerConnected(const RoomPlayer& player) override;
    void onPlayerDisconnected(const RoomPlayer& player) override;
    void onMasterClientChanged(const RoomPlayer& master) override;
    void onRoomPropertiesChanged(const PropertyTable& changed) override;
    void onPlayerPropertiesChanged(const RoomPlayer& player, const PropertyTable& changed) override;
    void onDestroyRefused(std::int32_t viewId) override;
    void onObjectCreated(const ObjectCreated& object) override;
    void onObjectDestroyed(std::int32_t viewId) override;
    void onRemoteCall(const RemoteCallEvent& call) override;
    void onStreamUpdate(const StreamUpdate& update) override;
    void onRoomSceneChanged(const std::string& scene) override;
    void onRoomObjectsAfterRejoin(const std::vector<std::int32_t>& firstViewIds) override;

    template <class F>
    void notify(F&& call);
    GameObject* createCopy(const std::string& templateName, Vec3 position, Quat rotation, std::int32_t firstViewId,
                           int viewCount, std::int32_t owner);
    void sendStreams();
    RpcInfo infoFor(NetworkView& view, const RoomPlayer& sender);

    Engine& engine_;
    std::unique_ptr<EmbeddedRoomService> embedded_;
    RoomSession session_;
    bool autoSyncScene_ = false;
    bool heldForLoad_ = false;
    std::map<std::int32_t, Ref<NetworkView>> views_;
    std::map<std::int32_t, Ref<GameObject>> objects_;  // by first view id
    std::vector<std::int32_t> madeWhileRejoining_;  // the service hears of them after the rejoin
    std::vector<RoomCallbacks*> listeners_;
    double nextStreamSeconds_ = 0;
};

}  // namespace st
