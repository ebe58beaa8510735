/*
 * Tests how registered scenes are loaded, at once or spread over frames, and what happens to
 * objects on the way. A scene is registered under a name with one builder or a list of steps, and
 * the load runs these to make its objects. The old scene is torn down before the new objects wake.
 * Loads asked for outside a frame take effect in the call, while those from a component's update
 * wait for the frame's end. Probes and a shared journal show the order.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "probe.h"

namespace st::test {
namespace {

struct LoadWatcher : Component {
    std::vector<std::string> loaded;
    void onSceneLoaded(const std::string& name, int) override { loaded.push_back(name); }
};

class SceneLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.sceneRegistry().add("loading", [this](Scene& s) {
            s.createObject("LoadingThing").addComponent<Probe>(journal, "loading");
        });
        // Eight separate steps, each making one object, so an asynchronous load has something to
        // spread over frames. Each lambda copies i, as it runs long after the loop has ended.
        std::vector<SceneStep> steps;
        for (int i = 0; i < 8; ++i)
            steps.push_back([this, i](Scene& s) {
                s.createObject("part" + std::to_string(i)).addComponent<Probe>(journal, "part" + std::to_string(i));
            });
        engine.sceneRegistry().add("menu", std::move(steps));
    }
    // Declared before the engine so that it is destroyed after it; probes still write here while
    // the engine closes.
    Journal journal;
    Engine engine{quietConfig()};
};

TEST_F(SceneLoadingTest, BuildIndexFollowsRegistration) {
    EXPECT_EQ(engine.sceneRegistry().buildIndexOf("loading"), 0);
    EXPECT_EQ(engine.sceneRegistry().buildIndexOf("menu"), 1);
    engine.loadScene(1);
    EXPECT_EQ(engine.activeScene().name(), "menu");
    EXPECT_EQ(engine.activeScene().buildIndex(), 1);
}

TEST_F(SceneLoadingTest, AsyncLoadReportsProgressOverFramesThenSwitches) {
    engine.loadScene("loading");
    GameObject& ad = engine.createObject("AdManager");
    auto& watcher = ad.addComponent<LoadWatcher>();
    // Without this the object would go with the "loading" scene, and the watcher would not be
    // there to hear about the new one.
    engine.dontDestroyOnLoad(ad);
    Ref<GameObject> loadingThing(engine.find("LoadingThing"));
    ASSERT_TRUE(loadingThing);

    auto load = engine.loadSceneAsync("menu", LoadPriority::Low);  // one step a frame
    std::vector<float> progress;
    while (!load->isDone()) {
        engine.frame();
        progress.push_back(load->progress());
        // Ends the test if the load never finishes, instead of looping forever.
        ASSERT_LT(progress.size(), 100u);
    }
    // Eight steps at one a frame take eight frames, and the switch to the new scene falls in the
    // last of them.
    ASSERT_EQ(progress.size(), 8u);
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_FALSE(journal.lines.empty());
    EXPECT_EQ(journal.count("part0.awake"), 1) << "objects of the new scene wake when it becomes active";
    // The old scene's objects are destroyed first, so the two scenes are not awake side by side.
    EXPECT_LT(journal.indexOf("loading.destroy"), journal.indexOf("part0.awake"));

    EXPECT_FALSE(loadingThing) << "the old scene is gone";
    EXPECT_EQ(engine.activeScene().name(), "menu");
    EXPECT_EQ(engine.find("AdManager"), &ad) << "kept objects survive";
    EXPECT_EQ(watcher.loaded, (std::vector<std::string>{"menu"}));
}

TEST_F(SceneLoadingTest, PriorityChangesStepsPerFrame) {
    auto load = engine.loadSceneAsync("menu", LoadPriority::Normal);  // four steps a frame
    engine.frame();
    // Four of the eight steps are done, yet progress reads 0.45 and not 0.5. That fits building
    // filling 0.9 of the scale, with 1.0 left for the finished switch.
    EXPECT_FLOAT_EQ(load->progress(), 0.45f);
    engine.frame();
    EXPECT_TRUE(load->isDone());
}

TEST_F(SceneLoadingTest, WhatWaitsForTheLoadRunsOnceTheNewSceneIsActive) {
    engine.loadScene("loading");
    auto load = engine.loadSceneAsync("menu", LoadPriority::Normal);
    std::vector<std::string> seen;
    // The callback looks at the engine at the moment it runs, so the recorded text tells whether
    // the new scene was already active and the old one gone. The extra frames at the end show it
    // runs once.
    load->whenDone([&] {
        seen.push_back(engine.activeScene().name() + (engine.find("LoadingThing") ? " with" : " without") +
                       " the old scene");
    });
    engine.frame();
    EXPECT_TRUE(seen.empty()) << "half built";
    engine.frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"menu without the old scene"}));
    engine.runFrames(3);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(SceneLoadingTest, UnknownSceneIsAnErrorAndChangesNothing) {
    engine.loadScene("loading");
    engine.loadScene("nowhere");
    // A frame is run as well, so a load that had been queued by mistake would show up here.
    engine.frame();
    EXPECT_EQ(engine.activeScene().name(), "loading");
    EXPECT_TRUE(engine.log().contains("no scene named nowhere"));
}

TEST_F(SceneLoadingTest, SyncLoadFromAComponentHappensAtTheEndOfTheFrame) {
    engine.loadScene("loading");
    struct GoToMenu : Component {
        // Called inside a frame, so the current scene still gets its late update before it is
        // replaced.
        void update() override { engine().loadScene("menu"); }
    };
    engine.find("LoadingThing")->addComponent<GoToMenu>();
    engine.frame();
    EXPECT_EQ(engine.activeScene().name(), "menu");
    EXPECT_EQ(journal.count("loading.late"), 1) << "the old scene finished its frame";
}

// A component that removes its whole object tree while the scene is being
// born, from a load outside any frame: the rest of the batch still wakes.
TEST_F(SceneLoadingTest, AnObjectRemovingItsTreeAsItWakesLeavesTheRestOfTheSceneWaking) {
    struct RemoveMyRoot : Component {
        // This load is outside any frame, so the destroy acts at once, in the middle of waking the
        // new objects. The sibling under the same root goes before its turn and must not wake,
        // while the separate "After" object still must.
        void awake() override { engine().destroy(&transform().root()->gameObject()); }
    };
    engine.sceneRegistry().add("doubled", [this](Scene& s) {
        GameObject& root = s.createObject("Root");
        s.createObject("Child", &root).addComponent<RemoveMyRoot>();
        s.createObject("Sibling", &root).addComponent<Probe>(journal, "sibling");
        s.createObject("After").addComponent<Probe>(journal, "after");
    });
    engine.loadScene("doubled");
    EXPECT_EQ(engine.find("Root"), nullptr);
    EXPECT_EQ(journal.count("sibling.awake"), 0);
    EXPECT_EQ(journal.count("after.awake"), 1);
    engine.frame();
    EXPECT_EQ(journal.count("after.update"), 1);
}

}  // namespace
}  // namespace st::test

namespace st::test {
namespace {

TEST(ScenePreferences, AValueWrittenInOneSceneIsReadInTheNext) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("scene-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "prefs.sqlite").string();
    struct Reader : Component {
        // Starts at a value the test never stores, so a reader that did not wake cannot pass for
        // one that read 3.
        int seen = -1;
        void awake() override { seen = engine().prefs().getInt("selectedDino"); }
    };
    // Filled in by the scene's builder and owned by the engine, so it may be used only inside the
    // block below.
    Reader* reader = nullptr;
    {
        EngineConfig config = quietConfig();
        config.prefsPath = file;
        Engine engine(std::move(config));
        engine.sceneRegistry().add("menu", [](Scene& s) {
            struct Chooser : Component {
                void update() override {
                    // Written in the same update that asks for the next scene. The load waits for
                    // the end of the frame, so the reader wakes after the value is stored.
                    engine().prefs().setInt("selectedDino", 3);
                    engine().loadScene("Hra");
                }
            };
            s.createObject("Menu").addComponent<Chooser>();
        });
        engine.sceneRegistry().add("Hra", [&](Scene& s) { reader = &s.createObject("Reader").addComponent<Reader>(); });
        engine.loadScene("menu");
        engine.frame();
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->seen, 3);
    }
    // And it was written out on the way.
    auto reopened = openPreferenceStore(file);
    // The engine has closed by now, so the 3 comes from the file and not from its memory.
    EXPECT_EQ(reopened->getInt("selectedDino"), 3);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace st::test
