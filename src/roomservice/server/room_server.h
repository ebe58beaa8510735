#pragma once
// The room service's core: lobbies by game version, rooms, properties,
// network objects, remote calls and state streams. It knows no transport and
// no clock of its own: a transport feeds it connections and packets with the
// current service time, calls tick() regularly, and carries what it sends.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "roomservice/protocol/codec.h"
#include "roomservice/server/lobby.h"
#include "roomservice/server/outbox.h"
#include "roomservice/server/rate_guard.h"
#include "roomservice/server/room_directory.h"
#include "roomservice/server/server_output.h"
#include "roomservice/server/server_settings.h"
#include "roomservice/server/server_stats.h"

namespace st {

struct ClientSession {
    enum class Stage { AwaitingHello, InLobby, InRoom };

    ClientSession(ClientId id_, std::string address_, const ServerSettings& s, double nowMs)
        : id(id_), address(std::move(address_)), outbox(id_, s.maxDatagramBytes, s.maxReliablePacketBytes),
          guard(s.messagesPerSecond, s.messageBurst, nowMs) {}

    ClientId id;
    std::string address;  // the peer's network address without its port; empty when unknown
    Stage stage = Stage::AwaitingHello;
    std::string name;
    Lobby* lobby = nullptr;
    Room* room = nullptr;
    std::int32_t actor = 0;
    Outbox outbox;
    RateGuard guard;
    bool closed = false;
    std::string closeReason;  // why the service closed it, for the log
    double helloDueMs = 0;
    // A create or join waits for the shared directory or another process.
    bool awaiting = false;
};

class RoomServer {
public:
    // With a directory (which must outlive the server) the service is one
    // of several processes that share their rooms and lobbies.
    RoomServer(ServerSettings settings, ServerOutput& output, RoomDirectory* directory = nullptr);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // --- fed by the transport ---
    // `address` (without a port) lets the service count and bar connections
    // per address; without one they are not counted.
    void clientConnected(ClientId client, double nowMs, const std::string& address = {});
    // The connection is gone without a goodbye: the player stays in its room,
    // inactive, for the room's player time-to-live.
    void clientDisconnected(ClientId client, double nowMs);
    void packetReceived(ClientId client, ByteSpan packet, double nowMs);
    // A clock ping the transport answered itself: it still costs the client's budget.
    void pingAnswered(ClientId client, double nowMs);
    // Expires players, pushes lobby changes and sends what the tick gathered.
    void tick(double nowMs);
    // When tick() next has work of its own (a deadline, a lobby push);
    // packets bring theirs. Far in the future when nothing waits.
    double nextDueMs() const;

    // --- for logs, stats and tests ---
    const ServerSettings& settings() const { return settings_; }
    const ServerStats& stats() const { return stats_; }
    std::size_t clientCount() const { return sessions_.size(); }
    std::size_t roomCount() const;
    std::size_t lobbyCount() const { return lobbies_.size(); }
    const Room* findRoom(const std::string& gameVersion, const std::string& name) const;
    const ClientSession* session(ClientId client) const;

private:
    using Stage = ClientSession::Stage;

    void handle(ClientSession& c, ClientMessage& message, double nowMs);
    void onHello(ClientSession& c, Hello& m, double nowMs);
    void onPing(ClientSession& c, const Ping& m, double nowMs);
    void onSetPlayerName(ClientSession& c, SetPlayerName& m);
    void onCreateRoom(ClientSession& c, CreateRoom& m, double nowMs);
    void onJoinRoom(ClientSession& c, const JoinRoom& m, double nowMs);
    void onJoinRandomRoom(ClientSession& c, double nowMs);
    void onRejoinRoom(ClientSession& c, const RejoinRoom& m, double nowMs);
    void onLeaveRoom(ClientSession& c, double nowMs);
    void onSetRoomProperties(ClientSession& c, const SetRoomProperties& m, double nowMs);
    void onSetPlayerProperties(ClientSession& c, const SetPlayerProperties& m, double nowMs);
    void onInstantiate(ClientSession& c, Instantiate& m, double nowMs);
    void onDestroy(ClientSession& c, const DestroyObject& m, double nowMs);
    void onRemoteCall(ClientSession& c, RemoteCall& m, double nowMs);
    void onStreamBatch(ClientSession& c, const StreamBatch& m, double nowMs);
    void onLoadScene(ClientSession& c, LoadScene& m, double nowMs);
    void onClaimSeat(ClientSession& c, const ClaimSeat& m, double nowMs);

    // --- over several processes ---
    struct Pending {
        ClientId client = 0;
        Operation op = Operation::JoinRoom;
        std::string gameVersion;
        RoomOptions options;  // of a room being created
        std::vector<std::string> tried;  // rooms a random join asked for
        double deadlineMs = 0;
    };
    struct Reservation {
        std::uint64_t roomId = 0;
        std::string gameVersion, room, player;
        double expiresMs = 0;
    };
    void syncDirectory(double nowMs);
    void onDirectoryEvent(DirectoryEvent& e, double nowMs);
    // The directory's answer for a client's operation, if the client still waits for it.
    ClientSession* waiting(const Pending& p);
    void tellDirectory(Lobby& lobby);
    void askForSeat(ClientSession& c, Operation op, const std::string& room, std::vector<std::string> tried, double nowMs);
    void onClaimed(DirectoryEvent& e, double nowMs);
    void onSeatRequested(const SeatRequest& r, double nowMs);
    void onSeatDenied(const Pending& p, FailureCode code, double nowMs);
    // The oldest room with a free seat, here or elsewhere, that a random join has not tried.
    void joinRandom(ClientSession& c, std::vector<std::string> tried, double nowMs);
    bool hasSeat(const Room& room) const;
    void releaseSeat(std::uint64_t roomId);
    void expireReservations(double nowMs);

    // --- properties ---
    // Merges a set into `table` when its expectation holds and the result
    // stays within the limits; false (having answered) when it does not.
    bool applyPropertySet(ClientSession& c, PropertyTable& table, const PropertyTable& values,
                          const PropertyTable& expected, std::uint32_t requestId, const Room* listingRoom);
    bool withinTableLimits(const PropertyTable& table, const Room* listingRoom,
                           const std::vector<std::string>* listed = nullptr) const;

    // --- rooms ---
    void enterRoom(ClientSession& c, Room& room, bool created);
    JoinedRoom joinedMessage(const Room& room, const RoomMember& me, bool created, bool rejoined) const;
    void sendObjects(ClientSession& c, const Room& room, std::uint64_t bufferedFrom);
    void leaveRoom(ClientSession& c, bool goodbye, double nowMs);
    void removeMember(Room& room, std::int32_t actor);
    void handOverMasterIfNeeded(Room& room, std::int32_t exceptActor = 0);
    void destroyObject(Room& room, std::int32_t viewId);
    void closeRoomIfEmpty(Room& room);
    void expireInactive(double nowMs);
    std::string newTicket();

    // --- lobbies ---
    Lobby& lobbyFor(const std::string& gameVersion, const std::string& address);
    void releaseIfUnused(Lobby* lobby);
    void enterLobby(ClientSession& c);
    void sendRoomList(ClientSession& c, Lobby& lobby);
    void pushLobbies(double nowMs);
    LobbyStats statsOf(const Lobby& lobby) const;

    // --- sending ---
    template <class M>
    void send(ClientSession& c, const M& message);
    void sendEncoded(ClientSession& c, ByteSpan encoded);
    template <class M>
    void broadcast(Room& room, const M& message, std::int32_t exceptActor = 0);
    void queueFlush(ClientSession& c);
    void fail(ClientSession& c, Operation op, FailureCode code, const std::string& message);

    // --- misbehaviour ---
    void offence(ClientSession& c, double nowMs, double weight = 1);
    // A refused action: counted, and held against the client.
    void refuse(ClientSession& c, double nowMs);
    void close(ClientSession& c, FailureCode code, const std::string& message, double nowMs);
    void closeLateHellos(double nowMs);
    // Sessions the service closed, once nothing refers to them any more.
    void forgetClosed();
    void forget(ClientId client);

    // Per network address: connections held, lobbies opened, a bar after a cut-off.
    struct AddressRecord {
        int sessions = 0;
        int lobbiesOpened = 0;
        double barredUntilMs = 0;
    };
    AddressRecord* addressOf(const std::string& address);
    void dropAddressIfIdle(const std::string& address);

    ServerSettings settings_;
    ServerOutput& output_;
    ServerStats stats_;
    std::unordered_map<ClientId, std::unique_ptr<ClientSession>> sessions_;
    std::map<std::string, std::unique_ptr<Lobby>> lobbies_;
    struct RoomPlace {
        Room* room;
        Lobby* lobby;
    };
    std::unordered_map<std::uint64_t, RoomPlace> roomsById_;
    std::uint64_t nextRoomId_ = 1;
    std::uint64_t generatedNames_ = 0;
    // Inactive players by the time they expire: (room id, actor).
    std::multimap<double, std::pair<std::uint64_t, std::int32_t>> expiries_;
    std::vector<ClientSession*> toFlush_;
    std::vector<ClientId> closed_;
    std::deque<std::pair<double, ClientId>> helloDeadlines_;
    std::unordered_map<std::string, AddressRecord> addresses_;
    std::multimap<double, std::string> bars_;  // by the time they end
    std::random_device random_;
    Bytes scratch_;

    RoomDirectory* directory_;
    std::map<std::uint64_t, Pending> pending_;  // by tag
    std::uint64_t nextTag_ = 1;
    std::unordered_map<std::string, Reservation> reservations_;  // by token
    std::deque<std::pair<double, std::string>> reservationExpiries_;
    std::unordered_map<std::uint64_t, int> heldSeats_;  // by room id
    std::vector<DirectoryEvent> directoryEvents_;
};

}  // namespace st
