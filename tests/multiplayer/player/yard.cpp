// Kept apart from the room headers: the kill volume's component and a message
// of the room protocol share a name.
#include "content/level_layout.h"
#include "content/playground_objects.h"
#include "content/room_objects.h"
#include "platform/engine/scene.h"
#include "platform/physics/box_collider.h"
#include "world/Destroy.h"
#include "yard.h"

namespace st::test {

namespace {

LevelLayout yardLayout() {
    LevelLayout level;
    // The row at x = 40 is spaced 8 apart in z: teleport -8, pisk1 0, pisk2 8, gnome 16, snack 24.
    // The ball lies 80 away from it in x.
    PlaygroundLayout& g = level.playground;
    g.ball = Pose{{-40, 0, 0}};
    g.pisk1 = Pose{kPisk1At};
    g.pisk2 = Pose{{40, 0, 8}};
    g.gnomes = {Pose{kGnomeAt}};
    g.multiItems = {Pose{kSnackAt}};
    g.teleports = {Pose{kTeleportAt}};
    g.foodBowl = Pose{kBowlAt};
    return level;
}

}  // namespace

void buildYard(Scene& s) {
    GameObject& ground = s.createObject("Ground");
    // Half the box's height below zero, so the ground's upper face is at y = 0.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({200, 1, 200});
    GameObject& abyss = s.createObject("Abyss");
    abyss.transform().setPosition({0, kAbyssY, 0});
    auto& volume = abyss.addComponent<BoxCollider>();
    // Reaches from y = -35 to -25 and 100 further than the ground on each side, so a body dropping
    // off an edge still meets it.
    volume.setSize({400, 10, 400});
    volume.setTrigger(true);
    abyss.addComponent<Destroy>();
    GameObject& food = s.createObject("FoodPoints");
    // The food point is hung under its parent before buildRoomObjects receives that parent.
    s.createObject("FoodPoint0", &food).transform().setPosition({-10, 0, 10});
    GameObject& room = s.createObject("MultiplayerObjects");
    buildRoomObjects(s, room, food);
    buildPlayground(s, yardLayout());
}

}  // namespace st::test
