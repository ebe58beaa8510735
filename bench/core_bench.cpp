// A whole single-player level of "Hra" as the headless runner plays it: the
// stick held forward from the end of the countdown and an attack every 2 s,
// 183 s of game time at 60 frames a second. Reports simulated frames per
// second of wall time.
#include <benchmark/benchmark.h>

#include "content/game_scenes.h"
#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/imgui/gui_system.h"
#include "platform/ui/ui_system.h"

namespace {

constexpr double kLevelSeconds = 183;
constexpr double kStickFrom = 3.1;
constexpr double kAttackEvery = 2;

long playLevel() {
    st::EngineConfig config;
    config.echoLog = false;
    st::Engine engine(std::move(config));
    st::installUi(engine);
    st::installGui(engine);
    st::registerGameScenes(engine);
    st::writePref(engine.prefs(), st::keys::kSingle, 1);
    engine.loadScene("Hra");
    double nextAttack = 4;
    bool stick = false;
    long frames = 0;
    while (engine.time().unscaledTime < kLevelSeconds) {
        const double now = engine.time().unscaledTime;
        if (!stick && now >= kStickFrom) {
            engine.input().setAxis(st::Axis::Vertical, 1);
            stick = true;
        }
        if (now >= nextAttack) {
            engine.input().tap(st::Key::Space);
            nextAttack += kAttackEvery;
        }
        engine.frame();
        ++frames;
    }
    benchmark::DoNotOptimize(st::readPref(engine.prefs(), st::keys::kSkore));
    return frames;
}

void BM_HraLevelRunAndAttack(benchmark::State& state) {
    long frames = 0;
    for (auto _ : state) frames += playLevel();
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["frames_per_level"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HraLevelRunAndAttack)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
