// The loading screen: it loads the scene after it in the build order and
// shows the progress, first on the frame after the load started.
#include <gtest/gtest.h>

#include "frontend/Loading.h"
#include "platform/engine/engine.h"
#include "platform/ui/slider.h"

namespace st::test {
namespace {

class LoadingTest : public ::testing::Test {
protected:
    Engine engine{[] {
        EngineConfig c;
        c.echoLog = false;
        c.keptLogLines = 1000;  // the test reads the log
        return c;
    }()};
    Ref<Slider> bar;

    // -1 once the loading screen is gone.
    float barValue() const { return bar ? bar->value() : -1; }

    void registerLoading() {
        engine.sceneRegistry().add("loading", [this](Scene& s) {
            Slider& slider = s.createObject("Bar").addComponent<Slider>();
            bar = slider;
            s.createObject("Loading").addComponent<Loading>().slider = slider;
        });
    }
    // A scene of twelve steps: three frames of building at the normal pace.
    void registerNext() {
        std::vector<SceneStep> steps(12, [](Scene& s) { s.createObject("Part"); });
        engine.sceneRegistry().add("menu", std::move(steps));
    }
};

TEST_F(LoadingTest, TheBarFollowsTheLoadFromTheFrameAfterItStarted) {
    registerLoading();
    registerNext();
    engine.loadScene("loading");
    engine.frame();  // the routine starts the load; four steps are built at the end of the frame
    EXPECT_EQ(engine.activeScene().name(), "loading");
    EXPECT_FLOAT_EQ(barValue(), 0) << "not yet updated on the frame the load started";
    engine.frame();
    EXPECT_FLOAT_EQ(barValue(), 0.3f);
    EXPECT_FALSE(engine.log().contains("load done"));
    // The last steps are built at the end of the next frame, and the loaded scene replaces this one.
    engine.frame();
    EXPECT_EQ(engine.activeScene().name(), "menu");
    EXPECT_FALSE(bar) << "the loading screen is gone";
    EXPECT_EQ(engine.log().count("load done"), 1);
    engine.runFrames(3);
    EXPECT_EQ(engine.log().count("load done"), 1);
}

TEST_F(LoadingTest, WithNothingToLoadTheScreenStaysAndSaysSo) {
    registerLoading();
    engine.loadScene("loading");
    engine.runFrames(5);
    EXPECT_EQ(engine.activeScene().name(), "loading");
    EXPECT_TRUE(engine.log().contains("no scene at build index 1"));
    EXPECT_FLOAT_EQ(barValue(), 0);
    EXPECT_FALSE(engine.log().contains("load done"));
}

}  // namespace
}  // namespace st::test
