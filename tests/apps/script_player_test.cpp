// The runner's script player against a small scene: taps reach widget
// buttons by object name or text and immediate-mode buttons by text; keys
// and axes arrive as input at their times.
#include "script_player.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace st::sim {
namespace {

// SetUp builds a scene with one widget button, one immediate-mode button and a key recorder, and
// play() runs a script against it. Each pass applies the commands that are due and then runs one
// engine frame, so the components meet the input in that frame. They count what reaches them, and
// the tests read those counts together with the warnings in the engine's log. The gui and keys
// pointers are filled in by the scene's builder, so they can be used only once the scene has been
// built.
class GuiButtons : public Component {
public:
    int presses = 0;
    double showFrom = 0;  // game seconds
    double firstPress = -1;
    void onGUI() override {
        // An immediate-mode button exists only in frames that draw it, so returning here leaves
        // nothing for a tap or a waitfor to find.
        if (engine().time().time < showFrom) return;
        if (findGui(engine())->button(Rect{300, 200, 120, 40}, "Again")) {
            ++presses;
            if (firstPress < 0) firstPress = engine().time().time;
        }
    }
};

class KeyWatch : public Component {
public:
    int spaces = 0;
    double firstSpace = -1;
    float lastForward = 0;
    void update() override {
        if (engine().input().keyDown(Key::Space) && firstSpace < 0) firstSpace = engine().time().time;
        // Adds one for each frame in which keyDown is true, so a key reported down over several
        // frames would push the count past the number of key lines.
        spaces += engine().input().keyDown(Key::Space);
        // Overwritten every frame, so after a run it holds the last frame's value and shows
        // whether the axis kept its setting.
        lastForward = engine().input().axis(Axis::Vertical);
    }
};

class ScriptPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig config;
        config.echoLog = false;
        config.keptLogLines = 1000;  // the test reads the log
        engine = std::make_unique<Engine>(std::move(config));
        installUi(*engine);
        installGui(*engine);
        engine->sceneRegistry().add("s", [this](Scene& s) {
            GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<Canvas>();
            GameObject& go = s.createObject("GoButton", &canvas);
            go.addComponent<UiRect>(Vec2{0.5f, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{0, 150}, Vec2{120, 40});
            go.addComponent<Button>().onClick.addListener([this] { ++widgetClicks; });
            // The text sits on a child object, so a tap on "GO" has to lead from the label to the
            // button above it.
            s.createObject("Caption", &go).addComponent<UiRect>().stretchToParent();
            go.transform().child(0)->gameObject().addComponent<Label>("GO");
            gui = &s.createObject("Gui").addComponent<GuiButtons>();
            keys = &s.createObject("Keys").addComponent<KeyWatch>();
        });
        engine->loadScene("s");
        engine->frame();
    }

    // The line the script was held at when the time was up, or 0.
    int play(const std::string& script, double seconds) {
        std::istringstream in(script);
        std::string error;
        auto commands = parseScript(in, error);
        EXPECT_TRUE(commands) << error;
        // -1 marks a script that did not parse, apart from 0 for one that was not held and a line
        // number for one that was.
        if (!commands) return -1;
        ScriptPlayer player(std::move(*commands));
        // The limit counts from the engine's present time, because SetUp has already run a frame;
        // applyDue gets the engine's own clock, not the time since play() began.
        const double end = engine->time().unscaledTime + seconds;
        while (engine->time().unscaledTime < end) {
            player.applyDue(*engine, engine->time().unscaledTime);
            engine->frame();
        }
        EXPECT_EQ(player.finished(), player.waitingAt() == nullptr);
        return player.waitingAt() ? player.waitingAt()->line : 0;
    }
    int warnings(const std::string& part) const {
        int n = 0;
        for (const auto& l : engine->log().lines()) n += l.text.find(part) != std::string::npos;
        return n;
    }

    std::unique_ptr<Engine> engine;
    GuiButtons* gui = nullptr;
    KeyWatch* keys = nullptr;
    int widgetClicks = 0;
};

TEST_F(ScriptPlayerTest, TapsWidgetsByNameOrTextAndGuiControlsByText) {
    play("0.1 tap GoButton\n0.3 tap GO\n0.5 tap Again\n", 1);
    EXPECT_EQ(widgetClicks, 2);
    EXPECT_EQ(gui->presses, 1);
    EXPECT_EQ(warnings("nothing shown to tap"), 0);
}

TEST_F(ScriptPlayerTest, TapOnNothingIsLoggedWithItsLine) {
    play("# none of these\n0.1 tap Canvas\n0.2 tap again\n", 0.5);
    EXPECT_EQ(widgetClicks + gui->presses, 0);
    EXPECT_EQ(warnings("script line 2: nothing shown to tap named 'Canvas'"), 1);
    EXPECT_EQ(warnings("script line 3: nothing shown to tap named 'again'"), 1);
}

TEST_F(ScriptPlayerTest, WaitForHoldsTheLinesAfterItUntilItsControlShows) {
    const double start = engine->time().time;
    gui->showFrom = start + 0.5;
    // The tap and the key are due at 0.1 and 0.2, before the button shows at 0.5, so both must
    // happen right after the wait ends.
    EXPECT_EQ(play("0.1 waitfor Again\n0.1 tap Again\n0.2 key Space\n0.9 waitfor GO\n0.9 tap GO\n", 1.5), 0);
    EXPECT_EQ(gui->presses, 1);
    EXPECT_NEAR(gui->firstPress - start, 0.5, 0.05);
    EXPECT_NEAR(keys->firstSpace - start, 0.5, 0.05);
    EXPECT_EQ(widgetClicks, 1) << "a widget shown from the start does not hold the script";
    EXPECT_EQ(warnings("nothing shown to tap"), 0);
}

TEST_F(ScriptPlayerTest, WaitingForSomethingNeverShownHoldsTheRest) {
    EXPECT_EQ(play("0.1 waitfor Nowhere\n0.2 key Space\n", 0.6), 1);
    EXPECT_EQ(keys->spaces, 0);
}

TEST_F(ScriptPlayerTest, KeysGoDownOnceAndAxesHold) {
    // Key names are taken in either case, giving two presses. The axis set at 0.4 must still read
    // 0.75 when the run ends.
    play("0.2 key space\n0.4 axis forward 0.75\n0.6 key Space\n", 1);
    EXPECT_EQ(keys->spaces, 2);
    EXPECT_FLOAT_EQ(keys->lastForward, 0.75f);
}

}  // namespace
}  // namespace st::sim
