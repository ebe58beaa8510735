#include <gtest/gtest.h>

#include "probe.h"

namespace st::test {
namespace {

// Game code reaches the lifecycle only through the object model; it cannot
// report an enable, an activation or a new component to the engine itself.
template <class E>
concept CanReportEnable = requires(E& e, Component& c) { e.componentEnabled(c, {}); };
template <class E>
concept CanReportActivation = requires(E& e, GameObject& o) { e.objectActivated(o, {}); };
template <class E>
concept CanReportAttachment = requires(E& e, Component& c) { e.componentAttached(c, {}); };
static_assert(!CanReportEnable<Engine> && !CanReportActivation<Engine> && !CanReportAttachment<Engine>);

TEST(Lifecycle, CallsHooksInFrameOrder) {
    Journal j;  // outlives the engine, which still reports to it as it closes
    Engine engine(quietConfig());
    GameObject& obj = engine.createObject("a");
    obj.addComponent<Probe>(j, "a");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.awake", "a.enable"}));

    j.lines.clear();
    engine.frame();  // 1/60 s: no physics step is due yet
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.start", "a.update", "a.late", "a.gui"}));

    j.lines.clear();
    engine.frame();  // 2/60 s passes the first 0.02 s step
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.fixed", "a.update", "a.late", "a.gui"}));
}

TEST(Lifecycle, InactiveObjectWakesWhenSwitchedOn) {
    Journal j;  // outlives the engine, which still reports to it as it closes
    Engine engine(quietConfig());
    GameObject* obj = nullptr;
    {
        Scene::BuildScope build(engine.activeScene());
        obj = &engine.createObject("creature");
        obj->setActive(false);
        obj->addComponent<Probe>(j, "c");
    }
    engine.runFrames(3);
    EXPECT_TRUE(j.lines.empty());

    obj->setActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.awake", "c.enable"}));
    engine.frame();
    EXPECT_EQ(j.indexOf("c.start"), 2);
    EXPECT_LT(j.indexOf("c.start"), j.indexOf("c.update"));

    j.lines.clear();
    obj->setActive(false);
    obj->setActive(true);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.disable", "c.enable"})) << "awake and start run once";
}

TEST(Lifecycle, ChildOfInactiveParentWakesWithIt) {
    Journal j;  // outlives the engine, which still reports to it as it closes
    Engine engine(quietConfig());
    GameObject* parent = nullptr;
    {
        Scene::BuildScope build(engine.activeScene());
        parent = &engine.createObject("parent");
        parent->setActive(false);
        GameObject& child = engine.createObject("child", parent);
        child.addComponent<Probe>(j, "child");
        EXPECT_TRUE(child.activeSelf());
        EXPECT_FALSE(child.activeInHierarchy());
    }
    EXPECT_TRUE(j.lines.empty());
    parent->setActive(true);
    EXPECT_EQ(j.count("child.awake"), 1);
}

TEST(Lifecycle, BuildScopeSetsFieldsBeforeAwake) {
    struct Reads : Component {
        int value = 0;
        int seenInAwake = -1;
        void awake() override { seenInAwake = value; }
    };
    Engine engine(quietConfig());
    Reads* r = nullptr;
    {
        Scene::BuildScope build(engine.activeScene());
        r = &engine.createObject("o").addComponent<Reads>();
        r->value = 7;
        EXPECT_EQ(r->seenInAwake, -1);
    }
    EXPECT_EQ(r->seenInAwake, 7);
}

TEST(Lifecycle, DisabledComponentWakesButDoesNotRun) {
    Journal j;  // outlives the engine, which still reports to it as it closes
    Engine engine(quietConfig());
    GameObject* obj = nullptr;
    Probe* p = nullptr;
    {
        Scene::BuildScope build(engine.activeScene());
        obj = &engine.createObject("building");
        p = &obj->addComponent<Probe>(j, "d");
        p->setEnabled(false);
    }
    engine.runFrames(2);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"d.awake"}));
    p->setEnabled(true);
    engine.frame();
    EXPECT_EQ(j.count("d.enable"), 1);
    EXPECT_EQ(j.count("d.start"), 1);
    EXPECT_EQ(j.count("d.update"), 1);
}

TEST(Lifecycle, TimeScaleZeroHoldsTimeButNotFrames) {
    Journal j;  // outlives the engine, which still reports to it as it closes
    Engine engine(quietConfig());
    engine.createObject("a").addComponent<Probe>(j, "a");
    engine.runFrames(6);
    double t = engine.time().time;
    engine.setTimeScale(0);
    j.lines.clear();
    engine.runFrames(30);
    EXPECT_EQ(engine.time().time, t);
    EXPECT_EQ(engine.time().deltaTime, 0);
    EXPECT_EQ(j.count("a.update"), 30);
    EXPECT_EQ(j.count("a.gui"), 30);
    EXPECT_EQ(j.count("a.fixed"), 0) << "no physics step while time stands still";
    EXPECT_GT(engine.time().unscaledTime, t + 0.4);
}

// runSeconds counts game time, and unscaled time while the game stands still,
// so a paused game still ends the run. 60 frames are one unscaled second.
struct RunCase {
    const char* name;
    float scale;            // from the start
    long pauseAfterFrames;  // a component sets the scale to 0 then; -1: never
    double seconds;
    long frames;
    double gameTime;
};
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class RunSecondsTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunSecondsTest, EndsAfterItsTime) {
    struct Pauser : Component {
        long after = -1;
        void update() override {
            if (engine().time().frameCount == after) engine().setTimeScale(0);
        }
    };
    const RunCase& c = GetParam();
    Engine engine(quietConfig());
    engine.createObject("pause").addComponent<Pauser>().after = c.pauseAfterFrames;
    engine.setTimeScale(c.scale);
    engine.runSeconds(c.seconds);
    EXPECT_EQ(engine.time().frameCount, c.frames);
    EXPECT_NEAR(engine.time().time, c.gameTime, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, RunSecondsTest,
    ::testing::Values(RunCase{"FullSpeed", 1, -1, 2, 120, 2}, RunCase{"HalfSpeed", 0.5f, -1, 1, 120, 1},
                      RunCase{"PausedFromTheStart", 0, -1, 2, 120, 0},
                      RunCase{"PausedOnTheWay", 1, 30, 2, 120, 0.5},
                      RunCase{"SlowThenPaused", 0.25f, 180, 1, 180, 0.75}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, PhysicsStepsFollowGameTime) {
    Journal j;  // outlives the engine, which still reports to it as it closes
    Engine engine(quietConfig());
    engine.createObject("a").addComponent<Probe>(j, "a");
    engine.runSeconds(1.0);
    EXPECT_EQ(j.count("a.fixed"), 50);
    engine.setTimeScale(0.5f);
    j.lines.clear();
    engine.runFrames(60);  // one real second, half a game second
    EXPECT_EQ(j.count("a.fixed"), 25);
}

}  // namespace
}  // namespace st::test

namespace st::test {
namespace {

TEST(Systems, AHookMayAddASystemMidFrame) {
    struct Late : EngineSystem {
        int frames = 0;
        void endFrame(Engine&) override { ++frames; }
    };
    struct Maker : EngineSystem {
        void beginFrame(Engine& e) override {
            if (!e.findSystem<Late>()) e.addSystem(std::make_unique<Late>());
        }
    };
    Engine engine(quietConfig());
    engine.addSystem(std::make_unique<Maker>());
    engine.runFrames(3);
    ASSERT_NE(engine.findSystem<Late>(), nullptr);
    EXPECT_EQ(engine.findSystem<Late>()->frames, 3);
}

}  // namespace
}  // namespace st::test
