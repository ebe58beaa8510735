// The cost of one GUI pass over a screen of 200 controls, the way the lobby
// and room menus are drawn (a window, a scroll view of rows, labels, buttons,
// a text field), and of one frame of 200 retained widgets.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/engine.h"
#include "platform/imgui/gui.h"
#include "platform/imgui/gui_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/label.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace st {
namespace {

using layout::height;
using layout::width;

// 199 drawn controls: 4 at fixed places and a window; in the window 2 labels,
// a text field, 2 buttons and a scroll view of 47 rows of 4 (3 labels and a
// button). The 49 layout groups around them come on top.
int drawLobby(Gui& g, std::string& name, Vec2& scroll) {
    g.setDepth(-2);
    g.box({0, 0, 150, 30}, "05:00");
    g.label({0, 40, 150, 30}, "LEADING PLAYER:anna");
    g.setColor({0, 20, 0, 0.6f});
    g.button({0, 80, 150, 35}, "PAUSE");
    g.setColor(Color::white());
    g.label({0, 120, 150, 30}, "Loading...");
    g.window(0, {100, 20, 600, 440}, [&](int) {
        g.bringWindowToFront(0);
        g.label("TIME TO CHOOSE ROOM: 29");
        g.beginHorizontal();
        g.label("PLAYER NAME", {width(150)});
        name = g.textField(name, 15, {height(25)});
        g.endHorizontal();
        scroll = g.beginScrollView(scroll, false, true, {width(580), height(300)});
        for (int i = 0; i < 47; ++i) {
            g.beginHorizontal(g.style("box"));
            std::string room = "CITY  ";
            room += std::to_string(i);
            g.label(room, {width(150)});
            g.label("Hra 3", {width(135)});
            g.label("2/4", {width(60)});
            g.flexibleSpace();
            g.setColor(Color::green());
            g.button("JOIN", {width(150)});
            g.setColor(Color::white());
            g.endHorizontal();
        }
        g.endScrollView();
        g.beginHorizontal();
        g.button("MAIN MENU", {width(130), height(25)});
        g.flexibleSpace();
        g.button("CREATE CITY", {width(130), height(25)});
        g.endHorizontal();
    });
    return static_cast<int>(g.controls().size());
}

void BM_GuiPass200Controls(benchmark::State& state) {
    Gui gui;
    GuiInput input;
    input.screenWidth = 800;
    input.screenHeight = 480;
    input.pointer.x = 400;
    input.pointer.y = 240;
    std::string name = "PLAYER 123";
    Vec2 scroll{0, 120};
    int controls = 0;
    for (auto _ : state) {
        gui.beginPass(input);
        drawLobby(gui, name, scroll);
        gui.endPass();
        controls = static_cast<int>(gui.controls().size());
        benchmark::DoNotOptimize(gui.drawList().data());
    }
    int drawn = 0;
    for (const GuiControl& c : gui.controls())
        drawn += c.kind != ControlKind::Group && c.kind != ControlKind::Area;
    state.counters["controls"] = controls;
    state.counters["drawn"] = drawn;
    state.counters["draw_commands"] = static_cast<double>(gui.drawList().size());
    state.counters["passes_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GuiPass200Controls)->Unit(benchmark::kMicrosecond);

class LobbyComponent : public Component {
public:
    std::string name = "PLAYER 123";
    Vec2 scroll{0, 120};
    void onGUI() override { drawLobby(*findGui(engine()), name, scroll); }
};

// The same screen drawn by a component in full engine frames.
void BM_EngineFrameWithGui200Controls(benchmark::State& state) {
    EngineConfig c;
    c.echoLog = false;
    Engine engine(std::move(c));
    engine.settings().screenWidth = 800;
    engine.settings().screenHeight = 480;
    GuiSystem& gui = installGui(engine);
    engine.createObject("lobby").addComponent<LobbyComponent>();
    engine.frame();
    for (auto _ : state) engine.frame();
    state.counters["controls"] = static_cast<double>(gui.controls().size());
}
BENCHMARK(BM_EngineFrameWithGui200Controls)->Unit(benchmark::kMicrosecond);

// 200 retained widgets (100 buttons, each a sprite and a label) drawn each frame,
// with a tap every frame to route.
void BM_WidgetFrame200(benchmark::State& state) {
    EngineConfig c;
    c.echoLog = false;
    Engine engine(std::move(c));
    UiSystem& ui = installUi(engine);
    GameObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<Canvas>();
    int clicks = 0;
    for (int i = 0; i < 67; ++i) {
        GameObject& b = engine.createObject(std::to_string(i), &canvas);
        b.addComponent<UiRect>(Vec2{0, 0}, Vec2{0, 0}, Vec2{float(i % 8) * 100, float(i / 8) * 50},
                               Vec2{90, 40});
        b.addComponent<Sprite>("Button Red A");
        b.addComponent<Button>().onClick.addListener([&] { ++clicks; });
        GameObject& t = engine.createObject("Text", &b);
        uiRect(t).stretchToParent();
        t.addComponent<Label>(std::to_string(i + 1));
    }
    engine.frame();
    for (auto _ : state) {
        engine.input().pointerDown(45, 20);
        engine.input().pointerUp(45, 20);
        engine.frame();
    }
    state.counters["widgets"] = static_cast<double>(ui.drawnWidgets().size());
    state.counters["clicks"] = clicks;
}
BENCHMARK(BM_WidgetFrame200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace st

BENCHMARK_MAIN();
