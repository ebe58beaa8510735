#pragma once
// Every message between a client and the room service. A datagram carries one
// or more messages, each prefixed by its length (see codec.h).
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "roomservice/protocol/value.h"

namespace st {

constexpr std::uint16_t kProtocolVersion = 3;

// View ids: each actor owns a block; ids below the first block belong to the
// scene's own objects, written by the master client.
constexpr std::int32_t kViewIdsPerActor = 1000000;
inline std::int32_t actorOfViewId(std::int32_t viewId) { return viewId / kViewIdsPerActor; }
inline bool isSceneViewId(std::int32_t viewId) { return viewId > 0 && viewId < kViewIdsPerActor; }

enum class RpcTarget : std::uint8_t { All, Others, MasterClient };

// Failure codes of room operations and refusals.
enum class FailureCode : std::int32_t {
    None = 0,
    RoomFull = 1,
    RoomNotFound = 2,
    NoOpenRoom = 3,
    NameTaken = 4,
    InvalidOptions = 5,
    WrongState = 6,
    TooManyRooms = 7,
    // A rejoin the room no longer expects: the player is gone or the ticket is wrong.
    RejoinRefused = 8,
    // A seat reservation that is unknown, used, expired, or made for another room or player.
    SeatRefused = 9,
    // The shared room directory did not answer in time.
    DirectoryUnavailable = 10,
    ProtocolMismatch = 20,
    ServerFull = 21,
    Misbehaving = 22,
    ServerStopping = 23,
    HelloTimeout = 24,
    // The same player came back on a new connection: the old one is closed.
    Replaced = 25,
};

enum class Operation : std::uint8_t { CreateRoom = 1, JoinRoom, JoinRandomRoom, LeaveRoom, LoadScene, RejoinRoom, ClaimSeat };
constexpr std::uint8_t kOperationCount = 8;  // with the unused 0

// ---------------------------------------------------------------- client to service

struct Hello {
    std::uint16_t protocol = kProtocolVersion;
    std::string gameVersion;
    std::string playerName;
};
struct Ping {
    double clientTimeMs = 0;
};
struct SetPlayerName {
    std::string name;
};
struct RoomOptions {
    std::int32_t maxPlayers = 0;  // 0: the service's own maximum
    std::int32_t playerTtlMs = 0;
    PropertyTable properties;
    std::vector<std::string> listedProperties;
};
struct CreateRoom {
    std::string name;  // empty: the service picks one
    RoomOptions options;
};
struct JoinRoom {
    std::string name;
};
struct JoinRandomRoom {};
struct LeaveRoom {};
// A set merges `values` into the table. With `expected` it applies only when
// each expected key holds that value (null: the key is absent).
struct SetRoomProperties {
    std::uint32_t requestId = 0;
    PropertyTable values;
    PropertyTable expected;
};
struct SetPlayerProperties {
    std::uint32_t requestId = 0;
    PropertyTable values;
    PropertyTable expected;
};
struct Instantiate {
    std::int32_t viewId = 0;  // the first of viewCount consecutive ids
    std::uint8_t viewCount = 1;
    std::string templateName;
    NetVec3 position;
    NetQuat rotation;
    std::uint8_t group = 0;
};
struct DestroyObject {
    std::int32_t viewId = 0;
};
struct RemoteCall {
    std::int32_t viewId = 0;
    std::string method;
    RpcTarget target = RpcTarget::All;
    bool buffered = false;
    std::vector<NetValue> args;
};
struct StreamUpdate {
    std::int32_t viewId = 0;
    std::vector<NetValue> values;
};
// Both ways: a client's updates for its own views; the service's relayed ones.
struct StreamBatch {
    std::vector<StreamUpdate> updates;
};
struct LoadScene {
    std::string scene;
};
// Back into a room after the connection dropped, as the same actor, with the
// ticket the service handed out on joining.
struct RejoinRoom {
    std::string name;
    std::int32_t actor = 0;
    std::string ticket;
};

// Into a room held by this process, with the seat another process of the
// service reserved for this player (see SeatReserved).
struct ClaimSeat {
    std::string name;
    std::string token;
};

using ClientMessage = std::variant<Hello, Ping, SetPlayerName, CreateRoom, JoinRoom, JoinRandomRoom, LeaveRoom,
                                   SetRoomProperties, SetPlayerProperties, Instantiate, DestroyObject, RemoteCall,
                                   StreamBatch, LoadScene, RejoinRoom, ClaimSeat>;

// ---------------------------------------------------------------- service to client

struct Welcome {
    std::uint16_t protocol = kProtocolVersion;
    double serverTimeMs = 0;
};
// Sent just before the service closes a connection.
struct Refused {
    FailureCode code = FailureCode::None;
    std::string message;
};
struct Pong {
    double clientTimeMs = 0;
    double serverTimeMs = 0;
};
struct RoomListEntry {
    std::string name;
    std::int32_t playerCount = 0;
    std::int32_t maxPlayers = 0;
    PropertyTable properties;  // only the listed ones
};
struct RoomList {
    bool replace = false;  // drop the known list first
    std::vector<RoomListEntry> rooms;
    std::vector<std::string> removed;
};
struct LobbyStats {
    std::int32_t playersOnline = 0;
    std::int32_t rooms = 0;
};
struct PlayerInfo {
    std::int32_t actor = 0;
    std::string name;
    bool active = true;
    PropertyTable properties;
};
struct JoinedRoom {
    bool created = false;
    std::string name;
    std::int32_t localActor = 0;
    std::int32_t masterActor = 0;
    std::int32_t maxPlayers = 0;
    std::int32_t playerTtlMs = 0;
    double epochMs = 0;  // service time at which the room's clock reads zero
    PropertyTable properties;
    std::vector<std::string> listedProperties;
    std::string scene;
    std::vector<PlayerInfo> players;
    // Back after a dropped connection: the room as it is now, to set against what the client knew.
    bool rejoined = false;
    // What a rejoin must show; only this client learns it.
    std::string rejoinTicket;
    // The objects announced right after this message.
    std::int32_t objectCount = 0;
};
struct OperationFailed {
    Operation op = Operation::JoinRoom;
    FailureCode code = FailureCode::None;
    std::string message;
};
struct LeftRoom {};
struct PlayerJoined {
    PlayerInfo player;
};
struct PlayerLeft {
    std::int32_t actor = 0;
};
struct PlayerInactive {
    std::int32_t actor = 0;
};
// An inactive player is back on a new connection.
struct PlayerReturned {
    std::int32_t actor = 0;
};
struct PlayerRenamed {
    std::int32_t actor = 0;
    std::string name;
};
struct MasterChanged {
    std::int32_t actor = 0;
};
struct RoomPropertiesChanged {
    std::int32_t sender = 0;
    PropertyTable values;
};
struct PlayerPropertiesChanged {
    std::int32_t actor = 0;
    PropertyTable values;
};
// A compare-and-set that did not match; `current` holds the keys involved.
struct PropertiesRefused {
    std::uint32_t requestId = 0;
    bool room = true;
    PropertyTable current;
};
struct ObjectCreated {
    std::int32_t viewId = 0;
    std::uint8_t viewCount = 1;
    std::int32_t owner = 0;
    std::string templateName;
    NetVec3 position;
    NetQuat rotation;
    std::uint8_t group = 0;
};
struct ObjectDestroyed {
    std::int32_t viewId = 0;
};
struct DestroyRefused {
    std::int32_t viewId = 0;
};
struct RemoteCallEvent {
    std::int32_t viewId = 0;
    std::int32_t sender = 0;
    std::string method;
    std::vector<NetValue> args;
};
struct SceneChanged {
    std::string scene;
};

// The room asked for lives in another process of the service: connect to
// `address` ("host:port") and claim the seat held there with `token`. The
// seat is held for a short while, for this room and this player only.
struct SeatReserved {
    std::string name;
    std::string address;
    std::string token;
};

using ServerMessage =
    std::variant<Welcome, Refused, Pong, RoomList, LobbyStats, JoinedRoom, OperationFailed, LeftRoom, PlayerJoined,
                 PlayerLeft, PlayerInactive, PlayerRenamed, MasterChanged, RoomPropertiesChanged,
                 PlayerPropertiesChanged, PropertiesRefused, ObjectCreated, ObjectDestroyed, DestroyRefused,
                 RemoteCallEvent, StreamBatch, SceneChanged, PlayerReturned, SeatReserved>;

}  // namespace st
