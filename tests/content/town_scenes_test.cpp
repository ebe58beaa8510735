// The eight level scenes come from their files through one code path; a bad
// or missing file leaves its scene out with one error and keeps the others.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "content/level_file.h"
#include "content/level_scene.h"
#include "content/town_names.h"
#include "content/town_scenes.h"
#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/media/media.h"
#include "level_folder.h"

namespace st {

// Checks how level files become registered scenes, and what is left when a file cannot be used.
// One parameterised test builds each town and compares the objects in it with the layout read
// separately from the same file; others compare the menu's names with the file titles, or register
// from a temporary folder holding a broken and a missing file. Each test that needs an engine
// makes its own, so logs and scene registries are not shared. PrintTo stays outside the unnamed
// namespace so that gtest can find it and show a failing town by its scene.
void PrintTo(const TownFile& f, std::ostream* os) { *os << f.scene; }

namespace {

namespace fs = std::filesystem;

EngineConfig quietEngine() {
    EngineConfig c;
    // Lines are kept in the engine's log without being echoed, so the errors provoked on purpose
    // do not clutter the test output.
    c.echoLog = false;
    c.keptLogLines = 1000;  // the test reads the log
    return c;
}

class TownScene : public ::testing::TestWithParam<TownFile> {};

TEST_P(TownScene, IsBuiltFromItsFileWithTheStepsOthersAdd) {
    Engine engine(quietEngine());
    installMedia(engine);
    writePref(engine.prefs(), keys::kSingle, 1);
    // Written before the scene loads: choice 0 is what makes the spider named
    // kLevelSpeciesNames[0] the active one below.
    writePref(engine.prefs(), keys::kSelectedDino, 0);
    const LevelLayout level = readLevelFile(kLevels / GetParam().file);
    // Another content's step sees the same layout and runs after the town's.
    TownStep roomObjects = [](Scene& s, const LevelLayout& l) {
        // The camera's position can only come from the layout handed to the step, so finding it
        // there later proves both that the step ran and that it got this town's layout.
        GameObject& cam = s.createObject("RoomCamera");
        cam.transform().setPosition(l.room.camera.position);
    };
    ASSERT_TRUE(registerTownScene(engine, GetParam().scene, {roomObjects}, kLevels));
    engine.loadScene(GetParam().scene);
    engine.frame();

    EXPECT_EQ(engine.findAllWithTag("Rigid").size(), level.houses.size());
    EXPECT_EQ(engine.findAllWithTag("auto").size(), level.cars.size());
    // Townspeople are split over two tags, so only the sum can match the file.
    EXPECT_EQ(engine.findAllWithTag("male").size() + engine.findAllWithTag("female").size(), level.townspeople.size());
    EXPECT_EQ(engine.findAllWithTag("wood").size(), level.crates.size());
    EXPECT_EQ(engine.findAllWithTag("voda").size(), level.fountains.size());
    EXPECT_EQ(engine.findAllWithTag("exploze").size(), level.barrels.size());
    GameObject* points = engine.find("FoodPoints");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(points->transform().childCount()), level.foodPoints.size());
    GameObject* spider = engine.find(kLevelSpeciesNames[0]);
    ASSERT_NE(spider, nullptr);
    ASSERT_TRUE(spider->activeInHierarchy());
    // Only x and z are compared; the height is left out.
    EXPECT_NEAR(spider->transform().position().x, level.spiderStart.position.x, 1e-3);
    EXPECT_NEAR(spider->transform().position().z, level.spiderStart.position.z, 1e-3);
    GameObject* cam = engine.find("RoomCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->transform().position(), level.room.camera.position);
}

// The menu's level buttons and the lobby name each town as its file does.
TEST(TownNames, TheMenuCallsEveryTownWhatItsFileDoes) {
    std::set<std::string> seen;
    // Index i must mean the same town in townName() and in kTownFiles, so reordering the first six
    // entries of either breaks this. Indices outside 0 to 5 give an empty string, not null.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kTownFiles[i].scene);
        EXPECT_EQ(townName(i), readLevelFile(kLevels / kTownFiles[i].file).title);
        EXPECT_TRUE(seen.insert(townName(i)).second) << "two towns of one name";
    }
    EXPECT_STREQ(townName(6), "");
    EXPECT_STREQ(townName(-1), "");
}

// gtest accepts only letters, digits and underscores in these names and needs them unique, so "Hra
// 2" becomes "Hra2". The cast is there because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(EveryTown, TownScene, ::testing::ValuesIn(kTownFiles), [](const auto& info) {
    std::string name;
    for (char c : std::string(info.param.scene))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
});

// Gives each test a private copy of the level files, so it can spoil or delete them without
// touching the real folder.
class LevelFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "st-levels-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, which is why the pattern is a
        // modifiable string.
        dir_ = mkdtemp(pattern.data());
        for (const TownFile& f : kTownFiles) fs::copy_file(kLevels / f.file, dir_ / f.file);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(LevelFolder, ABadOrMissingFileLeavesOnlyItsSceneOutWithOneErrorNamingIt) {
    {
        // Opening the stream empties the copied file, and the temporary closes at the end of the
        // statement, so the text is on disk before registration reads it. It is well-formed JSON;
        // only the size is one number short.
        std::ofstream(dir_ / "hra_3.json") << R"({"title": "HARBOUR", "ground": {"size": [100]}})";
    }
    fs::remove(dir_ / "sp.json");
    Engine engine(quietEngine());
    EXPECT_EQ(registerTownScenes(engine, {}, dir_), 6);
    EXPECT_FALSE(engine.hasScene("Hra 3"));
    EXPECT_FALSE(engine.hasScene("SP"));
    EXPECT_TRUE(engine.hasScene("Hra 2"));
    EXPECT_TRUE(engine.hasScene("SP2"));
    // Six scenes take indices 0 to 5, so the two left out leave no gaps.
    EXPECT_EQ(engine.sceneRegistry().buildIndexOf("SP2"), 5) << "the others keep their order";
    // Exactly two lines also means that the six good towns logged nothing, and it guards the
    // indexing below.
    ASSERT_EQ(engine.log().lines().size(), 2u);
    EXPECT_EQ(engine.log().lines()[0].level, LogLevel::Error);
    EXPECT_EQ(engine.log().lines()[0].text, "level Hra 3 left out: hra_3.json: ground.size: expected 2 numbers (width, depth)");
    // rfind from position 0 tests for a prefix, leaving the rest of the message open.
    EXPECT_EQ(engine.log().lines()[1].text.rfind("level SP left out: sp.json: cannot be read", 0), 0u);

    // Loading the refused scene changes nothing.
    engine.loadScene("Hra 3");
    engine.frame();
    EXPECT_EQ(engine.activeScene().objects().size(), 0u);
}

// Covers two refusals: a scene name with no level file, and a known scene with an empty folder
// path. Each returns false and logs its reason, and the count of 0 shows neither left a scene
// behind.
TEST(TownScenes, ASceneWithoutALevelFileOrAFolderIsRefused) {
    Engine engine(quietEngine());
    EXPECT_FALSE(registerTownScene(engine, "menu", {}, kLevels));
    EXPECT_TRUE(engine.log().contains("no level file is known for the scene menu"));
    EXPECT_FALSE(registerTownScene(engine, "Hra", {}, fs::path()));
    EXPECT_TRUE(engine.log().contains("hra.json: the levels folder was not found"));
    EXPECT_EQ(engine.sceneRegistry().count(), 0);
}

}  // namespace
}  // namespace st
