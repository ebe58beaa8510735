#pragma once
// A 1280 x 720 game window and an engine drawing into it as fast as it can,
// for the desktop benchmarks. Without a display the programs' main() picks
// SDL's memory-only driver (Mesa's software renderer).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/desktop/desktop_runtime.h"
#include "platform/engine/engine.h"

namespace st::bench {

struct BenchWindow {
    std::unique_ptr<DesktopRuntime> runtime;
    std::unique_ptr<Engine> engine;

    bool open(benchmark::State& state) {
        WindowOptions options;
        options.width = 1280;
        options.height = 720;
        options.vsync = false;
        std::string error;
        runtime = DesktopRuntime::open(options, error);
        if (!runtime) {
            state.SkipWithError(error.c_str());
            return false;
        }
        EngineConfig config;
        config.echoLog = false;
        engine = std::make_unique<Engine>(std::move(config));
        if (!runtime->install(*engine, error)) {
            state.SkipWithError(error.c_str());
            return false;
        }
        engine->settings().frameRateCap = 0;  // as fast as it draws
        return true;
    }
    ~BenchWindow() {
        engine.reset();
        runtime.reset();
    }
};

// The desktop benchmark programs' main(). With no display they draw into
// memory (Mesa's software renderer) rather than fail.
inline int runWindowBenchmarks(int argc, char** argv) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace st::bench
