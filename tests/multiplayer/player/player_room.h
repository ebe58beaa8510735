#pragma once
// A room of game clients on the test cluster, in the yard (yard.h), where
// the players' creatures come from the game's own templates.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/keys/preference_keys.h"
#include "core/kozaskript.h"
#include "game_cluster.h"
#include "multiplayer/player/PlayerDamage.h"
#include "multiplayer/player/PlayerNetworkController.h"
#include "multiplayer/player/prenosinfa.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/WhoKilledWho.h"
#include "multiplayer/room/room_properties.h"
#include "platform/net/network_view.h"
#include "platform/media/animator.h"
#include "yard.h"

namespace st::test {

inline constexpr const char* kRoom = "YARD";

class PlayerRoom : public ::testing::Test {
protected:
    // A client in the yard of a room in `mode`, which the first one creates.
    ClusterGame& enter(const std::string& name, const std::string& mode = room::kFreeForAll, int language = 0) {
        GameSetup setup;
        setup.gameScenes = true;
        setup.prepare = [language](ClusterGame& g) {
            Engine& e = g.engine();
            writePref(e.prefs(), keys::kSingle, 0);
            writePref(e.prefs(), keys::kLanguage, language);
            writePref(e.prefs(), keys::kSelectedDino, 0);
            e.sceneRegistry().add(kYard, buildYard);
        };
        ClusterGame& g = cluster.addGame(name, setup);
        // As the lobby does: the room's creator loads the level for everyone,
        // later players get it (and what was made in it) when they join.
        g.room().setAutomaticallySyncScene(true);
        RoomOptions options = ClusterOptions::fourPlayerRoom();
        options.properties = {{room::kMapName, NetValue(kYard)},
                              {room::kRoundDuration, NetValue(600)},
                              {room::kGameMode, NetValue(mode)}};
        const bool first = !cluster.roomExists(kRoom);
        cluster.enterRoom(g, kRoom, options);
        if (first) g.room().loadLevel(kYard);
        EXPECT_TRUE(cluster.stepUntil([&] { return manager(g) != nullptr; }, 5)) << name << " is not in the yard";
        cluster.settle();
        return g;
    }

    static RoomMultiplayerMenu* manager(ClusterGame& g) { return findRoomManager(g.engine()); }

    // The player joins the battle (free-for-all) or a team; its creature on its own client.
    GameObject& join(ClusterGame& g, const std::string& team = room::kTeamA) {
        RoomMultiplayerMenu* m = manager(g);
        m->joinTeam(team, m->gameMode == room::kTwoTeams ? team : "battle");
        cluster.settle();
        EXPECT_TRUE(m->Player) << g.name() << " has no creature";
        return *m->Player;
    }

    // A client in the room whose player has joined the battle or `team`.
    ClusterGame& playing(const std::string& name, const std::string& mode = room::kFreeForAll,
                         const std::string& team = room::kTeamA) {
        ClusterGame& g = enter(name, mode);
        join(g, team);
        return g;
    }

    // `victim`'s spider stands 4 units before `attacker`'s, which faces it;
    // returns the attacker's spider.
    kozaskript& facing(ClusterGame& attacker, ClusterGame& victim) {
        place(victim, {0, 1.05f, 4});
        place(attacker, {0, 1.05f, 0});
        return *creatureOf(attacker, attacker).getComponent<kozaskript>();
    }

    // `owner`'s player object as `viewer` holds it, or null.
    static GameObject* copyOf(ClusterGame& viewer, ClusterGame& owner) {
        const std::int32_t actor = owner.session().localPlayer().actorNumber();
        for (PlayerNetworkController* c : viewer.all<PlayerNetworkController>())
            if (NetworkView* v = c->networkView(); v && v->ownerActor() == actor) return &c->gameObject();
        return nullptr;
    }
    // The same, where a test cannot go on without it.
    static GameObject& needCopyOf(ClusterGame& viewer, ClusterGame& owner) {
        GameObject* copy = copyOf(viewer, owner);
        if (!copy) throw std::runtime_error(viewer.name() + " holds no copy of " + owner.name() + "'s player");
        return *copy;
    }
    static PlayerDamage& healthOf(ClusterGame& viewer, ClusterGame& owner) {
        return *needCopyOf(viewer, owner).getComponent<PlayerDamage>();
    }
    // The part of `owner`'s creature that moves, as `viewer` holds it.
    static GameObject& creatureOf(ClusterGame& viewer, ClusterGame& owner) {
        return needCopyOf(viewer, owner).getComponentInChildren<kozaskript>(true)->gameObject();
    }
    static prenosinfa& extrasOf(ClusterGame& viewer, ClusterGame& owner) {
        return *creatureOf(viewer, owner).getComponent<prenosinfa>();
    }

    static std::optional<std::int32_t> playerInt(ClusterGame& viewer, ClusterGame& of, const char* key) {
        for (const RoomPlayer& p : viewer.room().players())
            if (p.actorNumber() == of.session().localPlayer().actorNumber()) return propertyInt(p.properties(), key);
        return std::nullopt;
    }
    static std::optional<std::int32_t> roomInt(ClusterGame& viewer, const char* key) {
        const CurrentRoom* r = viewer.room().currentRoom();
        return r ? propertyInt(r->properties, key) : std::nullopt;
    }
    static void setKills(ClusterGame& g, std::int32_t kills) {
        g.room().setLocalPlayerProperties({{room::kKills, NetValue(kills)}});
    }

    // Puts `owner`'s creature at `at` facing along +z, and lets every copy follow.
    void place(ClusterGame& owner, Vec3 at, float yaw = 0) {
        GameObject& c = creatureOf(owner, owner);
        c.transform().setPosition(at);
        c.transform().setRotation(Quat::euler(0, yaw, 0));
        cluster.runSeconds(0.5);
    }

    GameCluster cluster;
};

}  // namespace st::test
