#pragma once
// Game clients of one test cluster with a small arena scene that holds the
// room objects, and stand-in network templates for the creatures and food.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/room_objects.h"
#include "core/keys/preference_keys.h"
#include "game_cluster.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/WhoKilledWho.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/screen.h"
#include "platform/imgui/gui_driver.h"
#include "platform/net/network_view.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"

namespace st::test {

inline constexpr const char* kArena = "Arena";

// Built in two steps: GCC 12 warns falsely about "literal" + std::to_string(n).
inline std::string numbered(const char* prefix, int n) {
    std::string s = prefix;
    s += std::to_string(n);
    return s;
}

// Stand-in creature: the network view on the root, the controller on a child,
// and a count of the "SwapTeams" messages it got.
class SwapCounter : public Component {
public:
    int swaps = 0;
    void awake() override {
        onMessage("SwapTeams", [this](const MessageArgs&) { ++swaps; });
    }
};

inline void registerStandInTemplates(Engine& e) {
    auto creature = [](Scene& s) -> GameObject& {
        GameObject& root = s.createObject("creature");
        root.addComponent<NetworkView>();
        root.addComponent<SwapCounter>();
        GameObject& body = s.createObject("Body", &root);
        body.addComponent<CharacterController>();
        return root;
    };
    for (int i = 1; i <= 8; ++i) e.templates().add(numbered("Spider", i), creature);
    e.templates().add(kTeamPlayerTemplate, creature);
    e.templates().add(room::kFoodTemplate, [](Scene& s) -> GameObject& {
        GameObject& food = s.createObject("CatMeal");
        food.setTag("zradlo");
        food.addComponent<NetworkView>();
        return food;
    });
}

// The arena: ground, four food points, the room objects switched on.
inline void buildArena(Scene& s) {
    GameObject& ground = s.createObject("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({200, 1, 200});
    GameObject& food = s.createObject("FoodPoints");
    const Vec3 spots[] = {{8, 0, 8}, {-12, 0, 4}, {3, 0, -15}, {-6, 0, -9}};
    for (int i = 0; i < 4; ++i)
        s.createObject(numbered("FoodPoint", i), &food).transform().setPosition(spots[i]);
    GameObject& room = s.createObject("MultiplayerObjects");
    buildRoomObjects(s, room, food);
}

struct Game {
    ClusterGame* client = nullptr;
    Engine* engine = nullptr;
    RoomClient* room = nullptr;
    std::unique_ptr<GuiDriver> gui;

    RoomMultiplayerMenu* manager() const { return findRoomManager(*engine); }
    WhoKilledWho* feed() const {
        RoomMultiplayerMenu* m = manager();
        return m ? m->gameObject().getComponent<WhoKilledWho>() : nullptr;
    }
    std::string scene() const { return engine->activeScene().name(); }
    std::string team() const {
        return propertyString(room->localPlayer().properties(), room::kTeamName).value_or("");
    }
};

class RoomGames : public ::testing::Test {
protected:
    // A client in the menu, 800 x 600, multiplayer, the first species, English.
    Game& add(const std::string& name) {
        GameSetup setup;
        setup.scene = "menu";
        // A link cut here stays lost: coming back is the room client's own concern.
        setup.room.rejoin = false;
        setup.prepare = [this](ClusterGame& g) {
            Engine& e = g.engine();
            if (offeredResolutions) e.findSystem<Screen>()->setResolutions(*offeredResolutions);
            e.settings().screenWidth = 800;
            e.settings().screenHeight = 600;
            writePref(e.prefs(), keys::kSingle, 0);
            writePref(e.prefs(), keys::kLanguage, 0);
            writePref(e.prefs(), keys::kSelectedDino, 0);
            registerStandInTemplates(e);
            e.sceneRegistry().add("menu", [](Scene&) {});
            e.sceneRegistry().add(kArena, buildArena);
            g.room().setAutomaticallySyncScene(true);
        };
        return add(name, std::move(setup));
    }
    Game& add(const std::string& name, GameSetup setup) {
        auto g = std::make_unique<Game>();
        g->client = &cluster.addGame(name, std::move(setup));
        g->engine = &g->client->engine();
        g->room = &g->client->room();
        g->gui = std::make_unique<GuiDriver>(*g->engine);
        games.push_back(std::move(g));
        return *games.back();
    }

    // A client in the arena of room `roomName`, which the first one creates
    // and loads the level for (keeping a dropped player's place for
    // `playerTtlMs`, the lobby's 5 s unless given).
    Game& enter(const std::string& name, const std::string& mode = room::kFreeForAll, int roundSeconds = 300,
                const std::string& roomName = "CITY", std::optional<int> playerTtlMs = {}) {
        Game& g = add(name);
        const bool first = !cluster.roomExists(roomName);
        RoomOptions o = ClusterOptions::fourPlayerRoom();
        if (playerTtlMs) o.playerTtlMs = *playerTtlMs;
        o.properties = {{room::kMapName, NetValue(kArena)},
                        {room::kRoundDuration, NetValue(roundSeconds)},
                        {room::kGameMode, NetValue(mode)}};
        o.listedProperties = {room::kMapName};
        cluster.enterRoom(*g.client, roomName, o);
        if (first) g.room->loadLevel(kArena);
        stepUntil([&] { return g.scene() == kArena && g.manager(); });
        EXPECT_EQ(g.scene(), kArena) << name;
        return g;
    }

    void step(int frames = 1) { cluster.step(frames); }
    void runSeconds(double s) { cluster.runSeconds(s); }
    bool stepUntil(const std::function<bool()>& done, double maxSeconds = 10) {
        return cluster.stepUntil(done, maxSeconds);
    }
    double nowMs() { return cluster.network().nowMs(); }
    void cut(Game& g) { cluster.network().cut(g.client->address()); }

    // What the next clients' displays offer; unset: the headless screen's four modes.
    std::optional<std::vector<Resolution>> offeredResolutions;
    GameCluster cluster;
    std::vector<std::unique_ptr<Game>> games;
};

}  // namespace st::test
