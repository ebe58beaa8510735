#pragma once
// Connection states as the game asks about them.
#include <string>

namespace st {

enum class ConnectionState { Disconnected, Connecting, Initializing, Connected, Disconnecting };

// Connecting, disconnecting or initializing: a new connection would have to wait.
constexpr bool connectionUnderWay(ConnectionState s) {
    return s == ConnectionState::Connecting || s == ConnectionState::Disconnecting ||
           s == ConnectionState::Initializing;
}

// The detailed state, from the client's creation on.
enum class ClientState {
    PeerCreated,   // never connected
    Connecting,    // the transport is connecting
    Initializing,  // connected, waiting for the service's welcome
    JoinedLobby,   // browsing the room list
    Joining,       // a create or join is under way
    Joined,        // in a room
    Leaving,
    Disconnecting,
    Disconnected,
};

enum class ConnectFailure { Timeout, AddressInvalid, Refused, ProtocolMismatch, ServerFull, TransportError };

enum class DisconnectCause { Requested, ConnectionLost, ServerClosed, Kicked };

const char* toString(ConnectionState s);
const char* toString(ClientState s);
const char* toString(ConnectFailure f);
const char* toString(DisconnectCause c);

}  // namespace st
