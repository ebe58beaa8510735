#pragma once
// Bare room sessions (no engine) of one cluster, for the room client's own tests.
#include <gtest/gtest.h>

#include <string>

#include "game_cluster.h"

namespace st::test {

// The room the lobby screens create: listed with its map, not its other properties.
inline RoomOptions lobbyRoom(int maxPlayers = 4, int ttlMs = 5000) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.playerTtlMs = ttlMs;
    o.properties = {{"MapName", NetValue("Hra 3")}, {"RoundDuration", NetValue(300)}, {"GameMode", NetValue("DM")}};
    o.listedProperties = {"MapName"};
    return o;
}

// A player whose dropped connection stays dropped: it never tries to rejoin.
inline RoomClientSettings neverRejoins() {
    RoomClientSettings s;
    s.rejoin = false;
    return s;
}

class SessionTest : public ::testing::Test {
protected:
    ClusterSession& add(const std::string& name, RoomClientSettings settings = {}) {
        return cluster.addSession(name, settings);
    }
    ClusterSession& connected(const std::string& name, const std::string& version = "0.9") {
        ClusterSession& s = add(name);
        cluster.connect(s, version);
        return s;
    }
    ClusterSession& inRoom(const std::string& name, const std::string& room, const RoomOptions& options = lobbyRoom(),
                           RoomClientSettings settings = {}) {
        ClusterSession& s = add(name, settings);
        cluster.enterRoom(s, room, options);
        return s;
    }
    void settle() { cluster.settle(); }

    GameCluster cluster;
};

}  // namespace st::test
