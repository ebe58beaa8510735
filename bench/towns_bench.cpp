// What a level frame of each town costs in the desktop window at 1280 x 720,
// quality 3, with every pass waiting for the graphics card (under Mesa's
// software renderer the figures include the drawing itself): the spider
// standing at its start after the countdown, the town alive around it. And
// how long the game takes from nothing to its first drawn frame of a town:
// the window, the engine, every scene registered (the level files read),
// the town built, and the first frame with its textures painted.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_window.h"
#include "process_cpu.h"
#include "content/game_scenes.h"
#include "content/town_scenes.h"
#include "core/keys/preference_keys.h"
#include "platform/desktop/desktop_runtime.h"
#include "platform/engine/engine.h"

namespace {

// A window with every scene of the game registered, for single-player with the first spider.
struct Window : st::bench::BenchWindow {
    bool open(benchmark::State& state) {
        if (!BenchWindow::open(state)) return false;
        engine->settings().qualityLevel = 3;
        st::writePref(engine->prefs(), st::keys::kSingle, 1);
        st::writePref(engine->prefs(), st::keys::kSelectedDino, 0);
        st::registerGameScenes(*engine);
        return true;
    }
};

void BM_TownFrame(benchmark::State& state) {
    const char* scene = st::kTownFiles[state.range(0)].scene;
    state.SetLabel(scene);
    Window w;
    if (!w.open(state)) return;
    if (!w.engine->hasScene(scene)) {
        state.SkipWithError("the town is not registered");
        return;
    }
    // Waiting from the start: frames drawn without it pile up in the
    // software renderer and would all be paid for in the first timed one.
    w.runtime->system()->setFinishEachPass(true);
    w.engine->loadScene(scene);
    w.engine->runSeconds(3.5);  // the countdown; meshes and textures uploaded
    w.engine->runFrames(10);    // a few frames of play before the clock starts
    double sceneSeconds = 0, guiSeconds = 0;
    const double cpuBefore = processCpuSeconds(getpid());
    for (auto _ : state) {
        w.engine->frame();
        sceneSeconds += w.runtime->system()->timings().sceneSeconds;
        guiSeconds += w.runtime->system()->timings().guiSeconds;
    }
    // The software renderer draws on threads of its own: what a frame
    // costs on all of them together.
    state.counters["all_threads_cpu_ms"] =
        benchmark::Counter((processCpuSeconds(getpid()) - cpuBefore) * 1e3 / state.iterations());
    const st::SceneStats& s = w.runtime->system()->sceneRenderer().stats();
    state.counters["draw_calls"] = s.meshDrawCalls;
    state.counters["particles"] = s.particles;
    state.counters["scene_ms"] = benchmark::Counter(sceneSeconds * 1e3 / state.iterations());
    state.counters["gui_ms"] = benchmark::Counter(guiSeconds * 1e3 / state.iterations());
}
BENCHMARK(BM_TownFrame)->DenseRange(0, 7)->ArgName("town")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartUpToFirstTownFrame(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Window w;
        if (!w.open(state)) return;
        w.engine->loadScene("Hra");
        w.engine->frame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        w.engine.reset();
    }
}
BENCHMARK(BM_StartUpToFirstTownFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return st::bench::runWindowBenchmarks(argc, argv); }
