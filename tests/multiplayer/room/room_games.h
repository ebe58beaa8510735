#pragma once
// Game clients of one in-memory room service, each with its own engine, the
// GUI, a headless screen and a small arena scene holding the room objects,
// stepped together on one clock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/room_objects.h"
#include "core/keys/preference_keys.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/WhoKilledWho.h"
#include "multiplayer/room/room_properties.h"
#include "platform/engine/engine.h"
#include "platform/engine/screen.h"
#include "platform/imgui/gui_driver.h"
#include "platform/imgui/gui_system.h"
#include "platform/media/media.h"
#include "platform/net/memory_network.h"
#include "platform/net/network_view.h"
#include "platform/net/room_client.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/ui/ui_system.h"

namespace st::test {

inline constexpr const char* kArena = "Arena";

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
    for (int i = 1; i <= 8; ++i) e.templates().add("Spider" + std::to_string(i), creature);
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
    for (int i = 0; i < 4; ++i) s.createObject("FoodPoint" + std::to_string(i), &food).transform().setPosition(spots[i]);
    GameObject& room = s.createObject("MultiplayerObjects");
    buildRoomObjects(s, room, food);
}

struct Game {
    std::unique_ptr<Engine> engine;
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
    Game& add(const std::string& name) {
        auto g = std::make_unique<Game>();
        EngineConfig config;
        config.seed = games.size() + 11;
        config.echoLog = false;
        g->engine = std::make_unique<Engine>(std::move(config));
        Engine& e = *g->engine;
        installMedia(e);
        installUi(e);
        installGui(e);
        e.addSystem(offeredResolutions ? std::make_unique<Screen>(*offeredResolutions) : std::make_unique<Screen>());
        e.settings().screenWidth = 800;
        e.settings().screenHeight = 600;
        writePref(e.prefs(), keys::kSingle, 0);
        writePref(e.prefs(), keys::kLanguage, 0);
        writePref(e.prefs(), keys::kSelectedDino, 0);
        registerStandInTemplates(e);
        e.sceneRegistry().add("menu", [](Scene&) {});
        e.sceneRegistry().add(kArena, buildArena);
        g->room = &e.addSystem(std::make_unique<RoomClient>(e, net));
        g->room->session().setPlayerName(name);
        g->room->setAutomaticallySyncScene(true);
        g->gui = std::make_unique<GuiDriver>(e);
        e.loadScene("menu");
        games.push_back(std::move(g));
        step();
        return *games.back();
    }

    // A client in the arena of room `roomName`, which the first one creates.
    Game& enter(const std::string& name, const std::string& mode = room::kFreeForAll, int roundSeconds = 300,
                const std::string& roomName = "CITY") {
        Game& g = add(name);
        g.room->connectUsingSettings("0.9");
        stepUntil([&] { return g.room->session().inLobby(); });
        if (!net.server().findRoom("0.9", roomName)) {
            RoomOptions o;
            o.maxPlayers = 4;
            o.playerTtlMs = 5000;
            o.properties = {{room::kMapName, NetValue(kArena)},
                            {room::kRoundDuration, NetValue(roundSeconds)},
                            {room::kGameMode, NetValue(mode)}};
            o.listedProperties = {room::kMapName};
            g.room->session().createRoom(roomName, o);
            stepUntil([&] { return g.room->inRoom(); });
            g.room->loadLevel(kArena);
        } else {
            g.room->session().joinRoom(roomName);
        }
        stepUntil([&] { return g.scene() == kArena && g.manager(); });
        EXPECT_EQ(g.scene(), kArena) << name;
        return g;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            net.advance(1000.0 / 60);
            for (auto& g : games) g->engine->frame();
        }
    }
    void runSeconds(double s) { step(static_cast<int>(s * 60 + 0.5)); }
    bool stepUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    // What the next clients' displays offer; unset: the headless screen's four modes.
    std::optional<std::vector<Resolution>> offeredResolutions;
    MemoryNetwork net;  // outlives the games
    std::vector<std::unique_ptr<Game>> games;
};

}  // namespace st::test
