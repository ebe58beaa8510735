/*
 * Gives the short English text for connection states, failed connections and the causes of a
 * disconnect. Each toString returns a string literal, so callers may keep the pointer and must not
 * free it. The switches have no default, which lets a compiler warn when an enumerator is added
 * without its text.
 */
#include "platform/net/connection_state.h"

namespace st {

const char* toString(ConnectionState s) {
    switch (s) {
        case ConnectionState::Disconnected: return "disconnected";
        case ConnectionState::Connecting: return "connecting";
        case ConnectionState::Initializing: return "initializing";
        case ConnectionState::Connected: return "connected";
        case ConnectionState::Disconnecting: return "disconnecting";
    }
    // Reached for a value outside the enumerators, such as one cast from a number; callers still
    // get a printable string.
    return "?";
}

// Several texts match those of ConnectionState, so a log line needs its own context to tell the
// two apart.
const char* toString(ClientState s) {
    switch (s) {
        case ClientState::PeerCreated: return "peer created";
        case ClientState::Connecting: return "connecting";
        case ClientState::Initializing: return "initializing";
        case ClientState::JoinedLobby: return "joined lobby";
        case ClientState::Joining: return "joining";
        case ClientState::Joined: return "joined";
        case ClientState::Leaving: return "leaving";
        case ClientState::Disconnecting: return "disconnecting";
        case ClientState::Disconnected: return "disconnected";
    }
    return "?";
}

const char* toString(ConnectFailure f) {
    switch (f) {
        case ConnectFailure::Timeout: return "timeout";
        case ConnectFailure::AddressInvalid: return "invalid address";
        case ConnectFailure::Refused: return "refused";
        case ConnectFailure::ProtocolMismatch: return "protocol mismatch";
        case ConnectFailure::ServerFull: return "server full";
        case ConnectFailure::TransportError: return "transport error";
    }
    return "?";
}

const char* toString(DisconnectCause c) {
    switch (c) {
        case DisconnectCause::Requested: return "requested";
        case DisconnectCause::ConnectionLost: return "connection lost";
        case DisconnectCause::ServerClosed: return "closed by the service";
        // The wording differs from the enumerator, so searching a log for "kicked" does not find
        // it.
        case DisconnectCause::Kicked: return "disconnected for bad messages";
    }
    return "?";
}

}  // namespace st
