// The level files: every one the game ships loads, and a broken one is
// refused with one message that names the file and the field.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "content/level_file.h"
#include "content/town_scenes.h"
#include "level_folder.h"

namespace st {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// The level reader is checked from three sides: the shipped files are read and their contents
// examined, a small text is parsed and compared field by field, and damaged copies of one shipped
// file must be refused. readLevelFile takes a path, while parseLevel takes text and the name to
// use in messages; both report trouble by throwing LevelFileError. This helper returns the raw
// JSON and not a layout, so that a case can damage one field before the text goes through
// parseLevel.
Json shippedFile(const char* name) {
    std::ifstream in(kLevels / name);
    // A file that cannot be opened gives an empty stream, on which parse throws, so the test fails
    // at once and does not go on with an empty document.
    return Json::parse(in);
}

TEST(LevelFiles, EveryShippedFileLoadsAsAPlayableTown) {
    std::set<std::string> titles;
    for (const TownFile& f : kTownFiles) {
        SCOPED_TRACE(f.file);
        LevelLayout level = readLevelFile(kLevels / f.file);
        // The layout keeps the bare file name, not the path it was read from.
        EXPECT_EQ(level.file, f.file);
        // insert reports false when the title is already in the set, so the second of two towns
        // with one title fails, and the trace above names its file.
        EXPECT_TRUE(titles.insert(level.title).second) << "each town has its own title";
        EXPECT_GE(level.houses.size(), 30u) << "plenty to wreck in three minutes";
        EXPECT_FALSE(level.cars.empty());
        EXPECT_FALSE(level.townspeople.empty());
        EXPECT_FALSE(level.crates.empty());
        EXPECT_FALSE(level.barrels.empty());
        EXPECT_FALSE(level.killVolumes.empty());
        EXPECT_FALSE(level.foodPoints.empty());
        // Four is also the most the reader accepts, as the FiveSlides case shows; fewer would
        // parse, so the full set is asked for separately.
        EXPECT_EQ(level.playground.slides.size(), 4u);
        EXPECT_TRUE(level.playground.ball && level.playground.pisk1 && level.playground.pisk2 &&
                    level.playground.kolotoc && level.playground.trampolina);
        // Scenes whose name begins with SP need 16 spawn points a team, 32 in all; a scene such as
        // "Hra" needs 8 a team, 16 in all.
        const std::size_t perTeam = std::string(f.scene).rfind("SP", 0) == 0 ? 16u : 8u;
        EXPECT_EQ(level.teamSpawns[0].size(), perTeam);
        EXPECT_EQ(level.teamSpawns[1].size(), perTeam);
        // Everything stands inside the walls.
        const float halfX = level.ground.width / 2, halfZ = level.ground.depth / 2;
        // The town is centred on the origin, so a width of 190 runs from -95 to 95. It is the
        // house's position that must lie inside, not its corners.
        for (const HouseLot& h : level.houses) {
            EXPECT_LT(std::abs(h.pose.position.x), halfX);
            EXPECT_LT(std::abs(h.pose.position.z), halfZ);
        }
    }
    EXPECT_EQ(readLevelFile(kLevels / "sp2.json").title, "MILITARY BASE");
}

// Whether a kill volume reaches over the ground inside the town's edges,
// where the walls stand: nothing there may vanish, and a spider pressed
// against a wall must not fall to its death.
bool reachesIntoTown(const LevelLayout& level, const KillVolume& k) {
    // A volume is given by its centre and full size, so half the size each way gives its two
    // opposite corners.
    const Vec3 low = k.center - k.size * 0.5f, high = k.center + k.size * 0.5f;
    const float x = level.ground.width / 2, z = level.ground.depth / 2;
    // Two boxes overlap when they do so on each axis. The comparisons are strict, so a volume that
    // just touches an edge stays outside. For height the top alone decides: a volume wholly at or
    // below 0 may lie under the town to catch what falls.
    return low.x < x && high.x > -x && low.z < z && high.z > -z && high.y > 0;
}

TEST(LevelFiles, NoKillVolumeReachesIntoTheTown) {
    // These sizes put the edges at 95 and -95 across and at 75 and -75 in depth, which the cases
    // below are measured against.
    LevelLayout town;
    town.ground.width = 190;
    town.ground.depth = 150;
    struct Case {
        const char* where;
        KillVolume volume;
        bool reaches;
    };
    // Centre 100 with size 4 spans 98 to 102, past the edge at 95; centre 95 spans 93 to 97 and
    // crosses it. To the north, 77 spans 75 to 79 and just touches 75, while 76 begins at 74 and
    // reaches in. The volume under the ground has its top at -25, and the pit's top is at 1, above
    // the ground.
    const Case cases[] = {
        {"beyond the east edge", {{100, 0, 0}, {4, 40, 200}}, false},
        {"over the east wall", {{95, 0, 0}, {4, 40, 200}}, true},
        {"beyond the north edge", {{0, 0, 77}, {200, 40, 4}}, false},
        {"just over the north edge", {{0, 0, 76}, {200, 40, 4}}, true},
        {"under the ground", {{0, -30, 0}, {400, 10, 400}}, false},
        {"a pit in the middle", {{10, 0, 10}, {2, 2, 2}}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(reachesIntoTown(town, c.volume), c.reaches) << c.where;

    int files = 0;
    // Walks the folder and not the list of towns, so a level file that no scene uses yet is held
    // to the same rule.
    for (const fs::directory_entry& entry : fs::directory_iterator(kLevels)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const LevelLayout level = readLevelFile(entry.path());
        for (const KillVolume& k : level.killVolumes)
            EXPECT_FALSE(reachesIntoTown(level, k))
                << entry.path().filename() << ": the volume at (" << k.center.x << ", " << k.center.y << ", "
                << k.center.z << ") sized (" << k.size.x << ", " << k.size.y << ", " << k.size.z << ")";
    }
    // Without this a folder with no level files would pass, since the loop would have had nothing
    // to check.
    EXPECT_GE(files, static_cast<int>(std::size(kTownFiles))) << "every level file was looked at";
}

TEST(LevelFiles, ReadsEveryKindOfField) {
    const std::string text = R"({
      "title": "TEST TOWN", "sky": [0.1, 0.2, 0.3],
      "ground": {"size": [100, 80], "look": "sand", "wallHeight": 0},
      "spiderStart": {"at": [1, 0, 2], "yaw": 90},
      "roads": [{"name": "ring", "points": [[0, 0, 0], [10, 0, 0], [10, 0, 10]], "loop": false, "width": 4}],
      "houses": [{"style": "villa", "at": [5, 0, 6], "yaw": -90, "size": [9, 7, 10], "life": 140, "wall": [1, 0.5, 0]}],
      "cars": [{"model": "bus", "road": "ring", "start": 0.5, "speed": 3, "life": 60, "paint": [0, 0, 1]}],
      "townspeople": [{"kind": "female", "at": [3, 0, 3], "walk": [[4, 0, 4], [5, 0, 5]]}],
      "trees": [{"kind": "palm", "at": [7, 0, 7], "scale": 1.5}],
      "props": [{"kind": "container", "at": [8, 0, 8], "yaw": 10, "size": [9, 2.6, 2.5], "color": [0.2, 0.3, 0.4]}],
      "shop": {"at": [9, 0, 9], "size": [6, 3, 5]},
      "crates": [{"at": [1, 0, 1]}], "fountains": [{"at": [2, 0, 2]}], "barrels": [{"at": [3, 0, 3], "yaw": 5}],
      "killVolumes": [{"center": [0, -30, 0], "size": [400, 10, 400]}],
      "foodPoints": [[1, 0, 1], [2, 0, 2]],
      "teams": {"A": [{"at": [-5, 0, 0], "yaw": 90}], "B": [{"at": [5, 0, 0]}]},
      "room": {"manager": [0, 0, 0], "camera": {"at": [0, 50, -40], "pitch": 40}, "enableHelper": [1, 0, 1]},
      "playground": {"slides": [{"at": [1, 0, 1]}], "gnomes": [{"at": [2, 0, 2]}], "foodBowl": {"at": [3, 0, 4], "yaw": 180}}
    })";
    // The text is parsed directly, so no file called test.json has to exist; the name is what an
    // error would begin with.
    LevelLayout l = parseLevel(text, "test.json");
    EXPECT_EQ(l.title, "TEST TOWN");
    EXPECT_FLOAT_EQ(l.sky.b, 0.3f);
    EXPECT_EQ(l.ground.look, GroundLook::Sand);
    // The ground's size lists width first and depth second, so 80 is the depth.
    EXPECT_FLOAT_EQ(l.ground.depth, 80);
    // A height of 0 is accepted, unlike a house's life, which must be at least 1.
    EXPECT_FLOAT_EQ(l.ground.wallHeight, 0);
    EXPECT_EQ(l.spiderStart.position, (Vec3{1, 0, 2}));
    EXPECT_FLOAT_EQ(l.spiderStart.yaw, 90);
    ASSERT_EQ(l.roads.size(), 1u);
    EXPECT_FALSE(l.roads[0].loop);
    EXPECT_EQ(l.roads[0].points.size(), 3u);
    ASSERT_EQ(l.houses.size(), 1u);
    EXPECT_EQ(l.houses[0].style, HouseStyle::Villa);
    EXPECT_EQ(l.houses[0].size, (Vec3{9, 7, 10}));
    EXPECT_EQ(l.houses[0].life, 140);
    EXPECT_FLOAT_EQ(l.houses[0].wall.g, 0.5f);
    ASSERT_EQ(l.cars.size(), 1u);
    EXPECT_EQ(l.cars[0].model, CarModel::Bus);
    EXPECT_FLOAT_EQ(l.cars[0].start, 0.5f);
    EXPECT_FALSE(l.townspeople[0].male);
    EXPECT_EQ(l.townspeople[0].walk.size(), 2u);
    EXPECT_EQ(l.trees[0].kind, TreeKind::Palm);
    EXPECT_EQ(l.props[0].kind, PropKind::Container);
    // The shop may be absent, so it is asserted before the next line reaches into it.
    ASSERT_TRUE(l.shop);
    EXPECT_EQ(l.shop->size, (Vec3{6, 3, 5}));
    EXPECT_FLOAT_EQ(l.barrels[0].pose.yaw, 5);
    EXPECT_EQ(l.foodPoints.size(), 2u);
    // Index 0 is team A. Team B's point is written without a yaw and the text still parses, so
    // that field may be left out.
    EXPECT_FLOAT_EQ(l.teamSpawns[0][0].yaw, 90);
    EXPECT_FLOAT_EQ(l.room.camera.pitch, 40);
    EXPECT_EQ(l.playground.slides.size(), 1u);
    // The text gives no ball, and the layout then leaves it unset. The food bowl is different: the
    // NoFoodBowl case below shows that it is required.
    EXPECT_FALSE(l.playground.ball);
    EXPECT_FLOAT_EQ(l.playground.foodBowl.yaw, 180);
}

// One way to spoil a good file: breakIt edits the parsed document in place, and message is how the
// refusal must begin. The label in what also becomes part of the test's name, so it has to be
// unique and made of letters and digits, without spaces.
struct BrokenCase {
    const char* what;
    std::function<void(Json&)> breakIt;
    const char* message;  // after "hra.json: "
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// BrokenCase; without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class BrokenLevelFile : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLevelFile, IsRefusedNamingTheFileAndTheField) {
    // The file is read anew for each case, so no damage carries over. The cases rely on its
    // contents: at least four houses, two cars, two roads, one townsperson and exactly four
    // slides. Indexing past the end of a JSON array fills it with nulls, and such a case would
    // then be testing something else.
    Json doc = shippedFile("hra.json");
    GetParam().breakIt(doc);
    try {
        parseLevel(doc.dump(), "hra.json");
        // Reached when the damaged text was accepted. An exception of another type than
        // LevelFileError is not caught below and fails the test too.
        FAIL() << "accepted";
    } catch (const LevelFileError& e) {
        // The start of the message is compared, so the reader may add detail after it, such as an
        // upper limit following "expected a value from 1".
        EXPECT_EQ(std::string(e.what()).rfind(std::string("hra.json: ") + GetParam().message, 0), 0u) << e.what();
    }
}

// Indices in the messages count from 0, so houses[2] is the third house. MisspeltField keeps the
// proper houses list, which leaves the extra name as its one fault. The function at the end names
// each test after its label, so a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevelFile,
    ::testing::Values(
        BrokenCase{"NoTitle", [](Json& d) { d.erase("title"); }, "title: missing"},
        BrokenCase{"MisspeltField", [](Json& d) { d["hoses"] = d["houses"]; }, "hoses: unknown field"},
        BrokenCase{"SizeOfTwo", [](Json& d) { d["houses"][2]["size"] = {4, 5}; }, "houses[2].size: expected 3 numbers"},
        BrokenCase{"SizeAsText", [](Json& d) { d["houses"][1]["size"][0] = "big"; }, "houses[1].size[0]: expected a number"},
        BrokenCase{"NoLife", [](Json& d) { d["houses"][0]["life"] = 0; }, "houses[0].life: expected a value from 1"},
        BrokenCase{"UnknownStyle", [](Json& d) { d["houses"][3]["style"] = "castle"; }, "houses[3].style: unknown 'castle'"},
        BrokenCase{"CarOffTheRoads", [](Json& d) { d["cars"][1]["road"] = "nowhere"; }, "cars[1].road: no road named 'nowhere'"},
        BrokenCase{"TwoRoadsOneName", [](Json& d) { d["roads"][1]["name"] = d["roads"][0]["name"]; },
                   "roads[1].name: another road"},
        BrokenCase{"OnePointRoad", [](Json& d) { d["roads"][0]["points"] = Json::array({{0, 0, 0}}); },
                   "roads[0].points: a road needs at least 2 points"},
        BrokenCase{"NoTeamB", [](Json& d) { d["teams"].erase("B"); }, "teams.B: missing"},
        BrokenCase{"EmptyTeamA", [](Json& d) { d["teams"]["A"] = Json::array(); }, "teams.A: at least one spawn point"},
        BrokenCase{"NoFood", [](Json& d) { d["foodPoints"] = Json::array(); }, "foodPoints: at least one food point"},
        BrokenCase{"FiveSlides", [](Json& d) { d["playground"]["slides"].push_back(d["playground"]["slides"][0]); },
                   "playground.slides: at most 4 entries"},
        BrokenCase{"NoFoodBowl", [](Json& d) { d["playground"].erase("foodBowl"); }, "playground.foodBowl: missing"},
        BrokenCase{"ColourAboveOne", [](Json& d) { d["sky"] = {0.5, 2, 0.5}; }, "sky[1]: expected a value from 0 to 1"},
        BrokenCase{"PersonOfNoKind", [](Json& d) { d["townspeople"][0]["kind"] = "dog"; },
                   "townspeople[0].kind: expected 'male' or 'female'"},
        BrokenCase{"TopLevelList", [](Json& d) { d = Json::array(); }, "top level: expected an object"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(LevelFiles, AFileThatIsNotJsonOrNotThereIsRefusedWithItsName) {
    try {
        // The text stops after a comma, so the object is never closed and the JSON parser itself
        // gives up.
        parseLevel("{\"title\": \"A\",", "hra_4.json");
        FAIL();
    } catch (const LevelFileError& e) {
        // The match ends at the opening bracket, because what follows is the JSON library's own
        // wording.
        EXPECT_EQ(std::string(e.what()).rfind("hra_4.json: not valid JSON (", 0), 0u) << e.what();
    }
    try {
        readLevelFile(kLevels / "no_such_town.json");
        FAIL();
    } catch (const LevelFileError& e) {
        // The message begins with the bare file name, although a full path was passed in.
        EXPECT_EQ(std::string(e.what()).rfind("no_such_town.json: cannot be read", 0), 0u) << e.what();
    }
}

}  // namespace
}  // namespace st
