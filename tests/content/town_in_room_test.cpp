// A town played in a room: a house one player wrecks, or a car one blows up,
// goes for every player of the room.
#include <gtest/gtest.h>

#include <string>

#include "core/kozaskript.h"
#include "game_cluster.h"
#include "multiplayer/room/RoomMultiplayerMenu.h"
#include "multiplayer/room/WorkerMenu.h"
#include "platform/imgui/gui_driver.h"
#include "platform/physics/collider.h"
#include "world/Destrukce_domu.h"
#include "world/explozeAuta.h"

namespace st::test {
namespace {

// Runs two games in one cluster and checks that what Anna destroys is destroyed in Bert's copy of
// the town too. The constructor brings both into the same room and level and lets Anna join; each
// test then weakens one object in her game, has her spider lunge at it, and steps the cluster
// until first her copy and then Bert's shows the result. Nothing moves unless the cluster is
// stepped.
class TownInARoom : public ::testing::Test {
protected:
    TownInARoom() {
        GameSetup setup;
        setup.gameScenes = true;
        cluster.setGameSetup(setup);
        for (const char* name : {"Anna", "Bert"}) {
            ClusterGame& g = cluster.addGame(name);
            // Set on both games before the level loads, because only Anna calls loadLevel and Bert
            // has to follow her into it.
            g.room().setAutomaticallySyncScene(true);
            cluster.enterRoom(g, "TOWN", lobbyRoomOptions("Hra"));
        }
        anna().room().loadLevel("Hra");
        EXPECT_TRUE(cluster.stepUntil([&] { return findRoomManager(anna().engine()) && findRoomManager(bert().engine()); }));
        cluster.step(2);
        // Only Anna presses JOIN, so Bert stays a watcher. annaAttacks() later takes her spider
        // from her room manager's kocka.
        EXPECT_TRUE(GuiDriver(anna().engine()).click("JOIN"));
        cluster.step(2);
    }
    ClusterGame& anna() { return *cluster.games()[0]; }
    ClusterGame& bert() { return *cluster.games()[1]; }

    // Anna's spider at the edge of the object's wrecking volume, facing it, lunging.
    void annaAttacks(GameObject& target) {
        kozaskript* spider = findRoomManager(anna().engine())->kocka->getComponent<kozaskript>();
        const Bounds volume = target.getComponent<Collider>()->bounds();
        // The point is 0.3 inside the volume's +x face, at height 1.05 and level with the centre
        // in z. With a centre of (10, 4, 20) and an x extent of 5 it is (14.7, 1.05, 20).
        const Vec3 at = volume.center + Vec3{volume.extents.x - 0.3f, 1.05f - volume.center.y, 0};
        spider->transform().setPosition(at);
        spider->transform().setRotation(Quat::euler(0, -90, 0));  // toward the centre
        spider->attack();
    }

    GameCluster cluster;
};

TEST_F(TownInARoom, AHouseOnePlayerWrecksFallsForEveryPlayer) {
    GameObject* house = anna().find("House0");
    ASSERT_NE(house, nullptr);
    // Bert's copy keeps its own zivotnost, so its fall has to come through the room.
    house->getComponent<Destrukce_domu>()->zivotnost = 1;  // one hit from falling on Anna's side
    annaAttacks(*house);
    // Being gone from the scene is the sign of the fall, so the house pointer must not be used
    // after this wait.
    ASSERT_TRUE(cluster.stepUntil([&] { return anna().find("House0") == nullptr; }, 15)) << "it fell where Anna wrecked it";
    EXPECT_TRUE(cluster.stepUntil([&] { return bert().find("House0") == nullptr; }, 2)) << "and where Bert watched";
}

TEST_F(TownInARoom, ACarOnePlayerBlowsUpBlowsUpForEveryPlayer) {
    GameObject* car = anna().find("Car0");
    ASSERT_NE(car, nullptr);
    car->getComponent<explozeAuta>()->zivotnost = 1;
    annaAttacks(*car);
    // Unlike the house, the car is expected to stay findable once blown up: the result of find()
    // is used at every step without a null check.
    ASSERT_TRUE(cluster.stepUntil([&] { return anna().find("Car0")->getComponent<explozeAuta>()->dead; }, 5));
    EXPECT_TRUE(cluster.stepUntil([&] { return bert().find("Car0")->getComponent<explozeAuta>()->dead; }, 2));
    EXPECT_FALSE(bert().find("Car0")->compareTag("auto")) << "knocked off its road there too";
}

}  // namespace
}  // namespace st::test
