// What a frame costs in the desktop window at 1280 x 720: a level with 500
// visible objects at several quality levels, and the GUI pass with 200 drawn
// controls. Each pass waits for the graphics card, so under Mesa's software
// renderer the figures include the drawing itself. Run without a display it
// uses SDL's memory-only driver; under Xvfb give the server -noreset, or the
// windows opened one after another may be refused while it restarts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_window.h"
#include "process_cpu.h"
#include "platform/desktop/desktop_runtime.h"
#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"
#include "platform/media/camera.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"

namespace {

// Every pass waits for the graphics card, so its work is in the timings.
struct Desktop : st::bench::BenchWindow {
    bool open(benchmark::State& state) {
        if (!BenchWindow::open(state)) return false;
        runtime->system()->setFinishEachPass(true);
        state.SetLabel(runtime->window().glDescription());
        return true;
    }
};

struct Spinner : st::Component {
    float speed = 30;
    void update() override { transform().rotate({0, speed * engine().time().deltaTime, 0}); }
};

// A town-sized block: ground, 500 buildings, cars, people and props in a
// grid in front of the camera, all inside the far clip; a few particle effects.
void buildLevel(st::Engine& e) {
    st::GameObject& eye = e.createObject("Main Camera");
    eye.setTag(st::kMainCameraTag);
    eye.transform().setPosition({0, 17, -32});
    eye.transform().setRotation(st::Quat::euler(30, 0, 0));
    eye.addComponent<st::Camera>().farClipPlane = 80;
    st::GameObject& ground = e.createObject("Ground");
    ground.transform().setLocalScale({20, 1, 20});
    st::addPrimitive(ground, st::PrimitiveShape::Plane, {0.35f, 0.6f, 0.3f});
    const st::PrimitiveShape shapes[] = {st::PrimitiveShape::Box, st::PrimitiveShape::Box, st::PrimitiveShape::Sphere,
                                         st::PrimitiveShape::Capsule, st::PrimitiveShape::Cylinder};
    for (int i = 0; i < 500; ++i) {
        int col = i % 25, row = i / 25;
        st::GameObject& o = e.createObject("Thing" + std::to_string(i));
        o.transform().setPosition({-24.f + col * 2.f, 0.6f, -6.f + row * 2.2f});
        o.transform().setLocalScale({1.2f, 1 + (i % 4) * 0.4f, 1.2f});
        st::addPrimitive(o, shapes[i % 5], {0.3f + (i % 7) * 0.1f, 0.4f + (i % 3) * 0.2f, 0.9f - (i % 5) * 0.15f});
        if (i % 10 == 0) o.addComponent<Spinner>();
    }
    for (int i = 0; i < 4; ++i) {
        st::GameObject& fx = e.createObject("Smoke" + std::to_string(i));
        fx.transform().setPosition({-15.f + i * 10.f, 2, 10});
        auto& ps = fx.addComponent<st::ParticleSystem>();
        ps.settings.rate = 60;
        ps.settings.size = 0.6f;
    }
}

void BM_LevelFrame500Objects(benchmark::State& state) {
    Desktop d;
    if (!d.open(state)) return;
    buildLevel(*d.engine);
    d.engine->settings().qualityLevel = static_cast<int>(state.range(0));
    d.engine->runFrames(60);  // particles fill up, meshes are uploaded
    double scene = 0;
    const double cpuBefore = processCpuSeconds(getpid());
    for (auto _ : state) {
        d.engine->frame();
        scene += d.runtime->system()->timings().sceneSeconds;
    }
    // The software renderer's own threads too: a figure that a busy machine
    // stretches less than the wall time (and the towns' bench gives it).
    state.counters["all_threads_cpu_ms"] =
        benchmark::Counter((processCpuSeconds(getpid()) - cpuBefore) * 1e3 / state.iterations());
    const st::SceneStats& s = d.runtime->system()->sceneRenderer().stats();
    // Objects whose centre is on screen and inside the far clip.
    int visible = 0;
    st::Camera* cam = st::Camera::main(*d.engine);
    for (st::MeshRenderer* r : d.engine->findObjectsOfType<st::MeshRenderer>()) {
        st::Vec3 p = cam->worldToScreenPoint(r->transform().position());
        visible += p.z > 0 && p.z < cam->farClipPlane && p.x >= 0 && p.x < 1280 && p.y >= 0 && p.y < 720;
    }
    state.counters["visible"] = visible;
    state.counters["draw_calls"] = s.meshDrawCalls;
    state.counters["particles"] = s.particles;
    state.counters["scene_ms"] = benchmark::Counter(scene * 1e3 / state.iterations());
}
BENCHMARK(BM_LevelFrame500Objects)->Arg(1)->Arg(3)->Arg(5)->ArgName("quality")->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 controls: boxes, labels and buttons in a grid of small panels.
struct TwoHundredControls : st::Component {
    void onGUI() override {
        st::Gui& gui = *st::findGui(engine());
        for (int i = 0; i < 200; ++i) {
            float x = 10.f + (i % 10) * 126.f, y = 10.f + (i / 10) * 35.f;
            st::Rect r{x, y, 120, 30};
            switch (i % 3) {
                case 0: gui.box(r, "Box " + std::to_string(i)); break;
                case 1: gui.label(r, "Score: " + std::to_string(i * 1234)); break;
                default: gui.button(r, "Button " + std::to_string(i)); break;
            }
        }
    }
};

void BM_GuiPass200Controls(benchmark::State& state) {
    Desktop d;
    if (!d.open(state)) return;
    st::GameObject& eye = d.engine->createObject("Main Camera");
    eye.setTag(st::kMainCameraTag);
    eye.addComponent<st::Camera>();
    d.engine->createObject("Hud").addComponent<TwoHundredControls>();
    d.engine->runFrames(10);  // glyphs rasterised into the atlas
    double draw = 0;
    for (auto _ : state) {
        d.engine->frame();
        draw += d.runtime->system()->timings().guiSeconds;
    }
    const st::GuiStats& g = d.runtime->system()->guiRenderer().stats();
    state.counters["controls"] = static_cast<double>(st::findGui(*d.engine)->controls().size());
    state.counters["commands"] = g.commands;
    state.counters["draw_calls"] = g.drawCalls;
    state.counters["gui_draw_ms"] = benchmark::Counter(draw * 1e3 / state.iterations());
}
BENCHMARK(BM_GuiPass200Controls)->Unit(benchmark::kMillisecond)->UseRealTime();

// The GUI's own layout and hit-testing of the same 200 controls, no drawing.
void BM_GuiLayout200Controls(benchmark::State& state) {
    st::EngineConfig config;
    config.echoLog = false;
    st::Engine engine(std::move(config));
    st::installGui(engine);
    engine.createObject("Hud").addComponent<TwoHundredControls>();
    engine.runFrames(3);
    for (auto _ : state) engine.frame();
}
BENCHMARK(BM_GuiLayout200Controls)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return st::bench::runWindowBenchmarks(argc, argv); }
