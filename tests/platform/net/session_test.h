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

class SessionTest : public ::testing::Test {
protected:
    ClusterSession& add(const std::string& name) { return cluster.addSession(name); }
    ClusterSession& connected(const std::string& name, const std::string& version = "0.9") {
        ClusterSession& s = add(name);
        cluster.connect(s, version);
        return s;
    }
    ClusterSession& inRoom(const std::string& name, const std::string& room, const RoomOptions& options = lobbyRoom()) {
        ClusterSession& s = add(name);
        cluster.enterRoom(s, room, options);
        return s;
    }
    void settle() { cluster.settle(); }

    GameCluster cluster;
};

}  // namespace st::test
