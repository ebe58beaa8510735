#pragma once
// The client side of the room service, without the engine: connection and
// its states, the lobby's list and counts, rooms, players and properties, the
// service clock, and the raw traffic of objects, calls and streams. Incoming
// messages queue and are handled in order by update(), unless held back.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/client_transport.h"
#include "platform/net/room_callbacks.h"
#include "platform/net/room_client_settings.h"
#include "platform/net/room_info.h"
#include "platform/net/service_clock.h"
#include "roomservice/protocol/codec.h"

namespace st {

// What the session hands on besides the notifications.
class RoomSessionEvents : public RoomCallbacks {
public:
    virtual void onObjectCreated(const ObjectCreated& /*object*/) {}
    virtual void onObjectDestroyed(std::int32_t /*viewId*/) {}
    virtual void onRemoteCall(const RemoteCallEvent& /*call*/) {}
    virtual void onStreamUpdate(const StreamUpdate& /*update*/) {}
    // The room's level scene: on joining a room that has one, and on change.
    virtual void onRoomSceneChanged(const std::string& /*scene*/) {}
    // Back in the room after a dropped connection: the room's objects by
    // first view id, once all were announced; a copy not among them is gone.
    virtual void onRoomObjectsAfterRejoin(const std::vector<std::int32_t>& /*firstViewIds*/) {}
};

using TransportFactory = std::function<std::unique_ptr<ClientTransport>()>;
// A connection to another process of the service, at "host:port".
using RedirectFactory = std::function<std::unique_ptr<ClientTransport>(const std::string& address)>;
// The local clock in milliseconds: steady time for real, virtual in tests.
using LocalClock = std::function<double()>;

class RoomSession {
public:
    // A room held by another process of the service is reached through
    // `redirect`; by default over UDP.
    RoomSession(RoomClientSettings settings, TransportFactory makeTransport, LocalClock clock, RoomSessionEvents& events,
                RedirectFactory redirect = {});
    ~RoomSession();
    RoomSession(const RoomSession&) = delete;
    RoomSession& operator=(const RoomSession&) = delete;

    // --- connection ---
    bool connect(const std::string& gameVersion);
    void disconnect();
    ConnectionState connectionState() const;
    ClientState clientState() const { return state_; }
    bool connected() const;
    bool connecting() const;
    const std::string& gameVersion() const { return gameVersion_; }
    std::string serverAddress() const;
    const RoomClientSettings& settings() const { return settings_; }
    // True while a connection this client did not close is being restored
    // to get back into its room. Meanwhile the room stays as it was, the
    // state reads as before, and reliable sends wait for the rejoin.
    bool rejoining() const { return rejoining_; }

    // --- each frame ---
    void update();
    // Sends what the frame produced.
    void flush();
    // Holding back: incoming messages queue, nothing is lost, and they are
    // handled in order once released.
    void setMessageQueueRunning(bool running) { running_ = running; }
    bool messageQueueRunning() const { return running_; }
    std::size_t queuedMessages() const { return queue_.size(); }

    // --- lobby ---
    bool inLobby() const { return state_ == ClientState::JoinedLobby; }
    const std::vector<RoomInfo>& roomList() const { return roomList_; }
    int playersOnline() const { return playersOnline_; }
    int roomCount() const { return roomCount_; }

    // --- players ---
    RoomPlayer localPlayer() const { return RoomPlayer(local_); }
    const std::string& playerName() const { return local_->name; }
    void setPlayerName(const std::string& name);
    // The room's players by actor number, the local one included.
    std::vector<RoomPlayer> players() const;
    RoomPlayer player(std::int32_t actor) const;
    RoomPlayer masterClient() const { return player(masterActor_); }
    bool isMasterClient() const { return inRoom() && masterActor_ == local_->actor; }

    // --- rooms ---
    bool createRoom(const std::string& name, const RoomOptions& options);
    bool joinRoom(const std::string& name);
    bool joinRandomRoom();
    bool leaveRoom();
    bool inRoom() const { return room_ != nullptr; }
    const CurrentRoom* currentRoom() const { return room_.get(); }
    // The master's level scene for the whole room.
    bool setRoomScene(const std::string& scene);

    // --- properties ---
    bool setRoomProperties(const PropertyTable& values, const PropertyTable& expected = {});
    bool setLocalPlayerProperties(const PropertyTable& values, const PropertyTable& expected = {});
    // Adds to an int room property with compare-and-set, retrying until it
    // lands, so concurrent increments all count.
    bool addToRoomProperty(const std::string& key, std::int32_t delta);

    // --- objects, calls, streams ---
    // The first of `count` consecutive view ids of the local player's block,
    // or 0 outside a room.
    std::int32_t allocateViewIds(int count);
    bool sendInstantiate(const Instantiate& message);
    bool sendDestroy(std::int32_t viewId);
    bool sendRemoteCall(const RemoteCall& call);
    // Unreliable, split over datagrams that fit the MTU.
    bool sendStreams(const StreamBatch& batch);

    // --- time ---
    double localTimeMs() const;
    // The service clock in milliseconds since the service started.
    double serverTimeMs() const;
    // Seconds on the shared clock: since the room started while in a room
    // (small numbers keep a 32-bit float precise), since the service started otherwise.
    double serverTime() const;
    int roundTripTimeMs() const;
    bool clockSynced() const { return clock_.synced(); }

    std::uint64_t malformedFromServer() const { return malformed_; }

private:
    struct Incoming {
        enum class Kind { Message, ConnectFailed, Lost };
        Kind kind = Kind::Message;
        ServerMessage message;
        ConnectFailure failure = ConnectFailure::Timeout;
        DisconnectCause cause = DisconnectCause::ConnectionLost;
    };
    struct PendingAdd {
        std::string key;
        std::int32_t delta;
        int attempts;
    };

    void receive(TransportEvent& event);
    void process(Incoming& item);
    void handle(ServerMessage& message);
    void on(Welcome& m);
    void on(Refused& m);
    void on(RoomList& m);
    void on(JoinedRoom& m);
    void on(OperationFailed& m);
    void on(PlayerJoined& m);
    void on(PlayerLeft& m);
    void on(RoomPropertiesChanged& m);
    void on(PlayerPropertiesChanged& m);
    void on(PropertiesRefused& m);
    void on(SeatReserved& m);
    std::unique_ptr<ClientTransport> newTransport();
    // A create or join ends in failure, reported as the operation the game asked for.
    void joinFailed(FailureCode code, const std::string& message);
    void connectionEnded(const Incoming& item);
    // Back to disconnected: no room, no lobby.
    void forgetConnection();
    bool canRejoin(const Incoming& item) const;
    void startRejoin();
    void continueRejoin();
    void attemptRejoin();
    void giveUpRejoin(DisconnectCause cause);
    void rejoined(JoinedRoom& m);
    void clearRoom();
    void sendPings();
    // Reliable sends wait while rejoining; sendNow never does.
    bool sendReliable(const ClientMessage& message);
    bool sendNow(const ClientMessage& message);
    bool encodeChecked(const ClientMessage& message, Bytes& body) const;
    std::shared_ptr<PlayerRecord> record(std::int32_t actor) const;
    void setMaster(std::int32_t actor);
    bool sendAdd(PendingAdd add);
    static void applyEchoed(PropertyTable& table, std::map<std::string, int>& pending, const PropertyTable& values,
                            bool fromSelf);

    RoomClientSettings settings_;
    TransportFactory makeTransport_;
    RedirectFactory redirect_;
    // The process the session was sent to, where it stays (and rejoins) until a new connect().
    std::string redirectAddress_;
    bool redirecting_ = false;
    ClaimSeat claim_;
    Operation joinOp_ = Operation::JoinRoom;
    LocalClock localClock_;
    RoomSessionEvents& events_;
    std::unique_ptr<ClientTransport> transport_;
    std::string lastAddress_;
    ProtocolLimits serverLimits_ = ProtocolLimits::forServerMessages();
    ProtocolLimits ownLimits_;  // what the service accepts from us

    ClientState state_ = ClientState::PeerCreated;
    bool welcomed_ = false;
    bool disconnectRequested_ = false;
    FailureCode refusal_ = FailureCode::None;
    std::string gameVersion_;
    bool running_ = true;
    std::deque<Incoming> queue_;
    std::vector<TransportEvent> events_in_;
    Bytes reliableOut_;

    std::vector<RoomInfo> roomList_;
    int playersOnline_ = 0, roomCount_ = 0;

    std::shared_ptr<PlayerRecord> local_;
    std::unique_ptr<CurrentRoom> room_;
    std::map<std::int32_t, std::shared_ptr<PlayerRecord>> players_;
    std::int32_t masterActor_ = 0;
    std::int32_t nextViewId_ = 1;
    std::map<std::string, int> pendingRoomKeys_, pendingPlayerKeys_;
    std::uint32_t nextRequestId_ = 1;
    std::map<std::uint32_t, PendingAdd> pendingAdds_;

    ServiceClock clock_;
    double helloSentMs_ = 0;
    double nextPingMs_ = 0;
    int firstPingsLeft_ = 0;
    std::uint64_t malformed_ = 0;

    // --- rejoin ---
    bool rejoining_ = false;
    std::string rejoinTicket_;
    double rejoinDeadlineMs_ = 0, nextRejoinAttemptMs_ = 0;
    Bytes heldOut_;  // reliable messages waiting for the rejoin
    int rejoinObjectsLeft_ = 0;
    std::vector<std::int32_t> rejoinObjects_;
};

}  // namespace st
