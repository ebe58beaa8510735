#pragma once
// What one level's data file describes: the town itself (ground, roads,
// house lots, cars, townspeople, trees and props, the shop, the scoring
// props, kill volumes, the spider's start) and the places the multiplayer
// objects stand (team spawn points, food points, the room manager and its
// camera, the helper object, the playground). Plain data: read by
// `readLevelFile`, turned into a scene by the town's build steps and by the
// steps other content adds (room objects, playground, player templates).
//
// Units are metres, y is up; a position's y is the height of the ground it
// stands on (0 for the flat towns). Angles are degrees; yaw turns about y,
// 0 faces +z.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/media/color.h"

namespace st {

struct Pose {
    Vec3 position;
    float yaw = 0;
    float pitch = 0;  // only cameras look up or down
};

enum class GroundLook { Grass, Sand, Concrete, Dirt };

struct GroundLayout {
    float width = 200;  // along x, centred on the origin
    float depth = 200;  // along z
    GroundLook look = GroundLook::Grass;
    float wallHeight = 6;  // boundary walls round the edge; 0 for none
};

// A road cars drive along: a smooth path through its points, drawn as a
// strip of asphalt `width` wide.
struct RoadLayout {
    std::string name;
    std::vector<Vec3> points;
    bool loop = true;
    float width = 7;
};

enum class HouseStyle { Cottage, Townhouse, Block, Villa, Warehouse, Shed, Barracks, Hangar, Tower };

struct HouseLot {
    HouseStyle style = HouseStyle::Cottage;
    Pose pose;        // the middle of the footprint, on the ground
    Vec3 size;        // width (x), height of the walls and roof (y), depth (z), before the yaw
    int life = 100;   // starting life; the reward is four times it
    Color wall{0.85f, 0.75f, 0.6f, 1};  // the walls' paint; roofs and trim follow the style
};

enum class CarModel { Hatchback, Sedan, Van, Taxi, Truck, Jeep, Bus };

struct CarLayout {
    CarModel model = CarModel::Hatchback;
    std::string road;   // a road's name
    float start = 0;    // where on the road it starts, 0..1 of the road's length
    float speed = 6;    // metres per second
    int life = 100;
    Color paint{0.8f, 0.2f, 0.2f, 1};
};

struct TownspersonLayout {
    bool male = true;  // tagged "male" or "female"
    Vec3 position;
    std::vector<Vec3> walk;  // the points the person walks between
};

enum class TreeKind { Oak, Pine, Birch, Palm };

struct TreeLayout {
    TreeKind kind = TreeKind::Oak;
    Vec3 position;
    float scale = 1;
};

enum class PropKind {
    Bench, Lamp, Hedge, Bin, Fence, Container, Boat, Sandbags, Tent, Tank, Pier, Water, Flowerbed, Asphalt, Paving
};

// Scenery without a game role: it stands in the way and looks the part.
struct PropLayout {
    PropKind kind = PropKind::Bench;
    Pose pose;
    Vec3 size{1, 1, 1};  // only fences, hedges, piers, containers and the flat ones use it
    Color color{0.6f, 0.6f, 0.6f, 1};
};

struct ShopLayout {
    Pose pose;
    Vec3 size{10, 4, 8};
};

// Scoring props the spider knocks about: "wood" crates, "voda" fountains,
// "exploze" barrels.
struct PlacedThing {
    Pose pose;
};

// Removes whatever falls in (past the edges, under the ground).
struct KillVolume {
    Vec3 center;
    Vec3 size;
};

// The multiplayer room's fixed objects.
struct RoomLayout {
    Vec3 manager;       // where the room manager's object stands
    Pose camera;        // the room camera while the player has no spider
    Vec3 enableHelper;  // the object tagged "EnableHelper"
};

// The playground rewards of the networked player, by the names and tags the
// player's components look for.
struct PlaygroundLayout {
    std::optional<Pose> ball;        // tagged "Ball"
    std::optional<Pose> pisk1;       // named "Pisk1"
    std::optional<Pose> pisk2;       // named "Pisk2"
    std::vector<Pose> slides;        // named "trigger_skluzavka1" ... "4", at most four
    std::optional<Pose> kolotoc;     // named "kolotoc"
    std::optional<Pose> trampolina;  // named "trampolina"
    std::vector<Pose> gnomes;        // tagged "gnome"
    std::vector<Pose> multiItems;    // tagged "multiItem"
    std::vector<Pose> teleports;     // tagged "teleport"
    Pose foodBowl;                   // tagged "Respawn"
};

struct LevelLayout {
    std::string file;   // where it was read from, for messages
    std::string title;  // the map's name as players see it ("MILITARY BASE")
    Color sky{0.55f, 0.75f, 0.95f, 1};
    GroundLayout ground;
    Pose spiderStart;
    std::vector<RoadLayout> roads;
    std::vector<HouseLot> houses;
    std::vector<CarLayout> cars;
    std::vector<TownspersonLayout> townspeople;
    std::vector<TreeLayout> trees;
    std::vector<PropLayout> props;
    std::optional<ShopLayout> shop;
    std::vector<PlacedThing> crates;
    std::vector<PlacedThing> fountains;
    std::vector<PlacedThing> barrels;
    std::vector<KillVolume> killVolumes;
    std::vector<Vec3> foodPoints;                   // at least one
    std::array<std::vector<Pose>, 2> teamSpawns;    // team A, team B; at least one each
    RoomLayout room;
    PlaygroundLayout playground;

    const RoadLayout* findRoad(const std::string& name) const {
        for (const RoadLayout& r : roads)
            if (r.name == name) return &r;
        return nullptr;
    }
};

}  // namespace st
