// Engine bookkeeping costs: per-frame overhead with many components, pending
// delayed calls and suspended routines, scheduling and cancelling one call.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/engine.h"

namespace {

// Built by appending: GCC 12 warns falsely about "literal" + std::string.
std::string numbered(const char* prefix, int i) {
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

st::EngineConfig quiet() {
    st::EngineConfig c;
    c.echoLog = false;
    return c;
}

struct Ticker : st::Component {
    int ticks = 0;
    void update() override { ++ticks; }
};

struct Sleeper : st::Component {
    st::Routine sleep() {
        // Never returns, so the routine stays suspended between frames instead of finishing and
        // leaving the count.
        for (;;) co_await st::seconds(1000);
    }
};

void BM_FrameWith10kUpdatingObjects(benchmark::State& state) {
    st::Engine engine(quiet());
    for (int i = 0; i < 10000; ++i) engine.createObject(numbered("o", i)).addComponent<Ticker>();
    // One untimed frame first, so that work done once for new objects stays out of the figure.
    engine.frame();
    for (auto _ : state) engine.frame();
}
BENCHMARK(BM_FrameWith10kUpdatingObjects)->Unit(benchmark::kMillisecond);

void BM_FrameWith10kPendingCallsAnd10kRoutines(benchmark::State& state) {
    st::Engine engine(quiet());
    st::GameObject& holder = engine.createObject("holder");
    auto& caller = holder.addComponent<Ticker>();
    // Fifty names, late0 to late49, are shared by 200 calls each. Delays run from 1000 to 10999,
    // so none falls due until the engine's clock has advanced by 1000 s.
    for (int i = 0; i < 10000; ++i) caller.invoke(numbered("late", i % 50), 1000.0f + i, [] {});
    for (int i = 0; i < 10000; ++i) {
        auto& s = holder.addComponent<Sleeper>();
        s.startRoutine("sleep", s.sleep());
    }
    engine.frame();
    for (auto _ : state) engine.frame();
    // Read after the timed loop: 10000 here and in the next counter show the load was still in
    // place.
    state.counters["pending"] = static_cast<double>(engine.delayedCalls().pendingCount());
    state.counters["routines"] = static_cast<double>(engine.routines().count());
}
BENCHMARK(BM_FrameWith10kPendingCallsAnd10kRoutines)->Unit(benchmark::kMillisecond);

void BM_ScheduleAndCancelOneCall(benchmark::State& state) {
    st::Engine engine(quiet());
    auto& caller = engine.createObject("c").addComponent<Ticker>();
    // These calls have 10000 different names and stay pending on another component, so the timed
    // pair works beside a full backlog.
    for (int i = 0; i < 10000; ++i) caller.invoke(numbered("bg", i), 1000.0f + i, [] {});
    auto& one = engine.createObject("one").addComponent<Ticker>();
    for (auto _ : state) {
        one.invoke("attack2", 0.7f, [] {});
        // Cancelling in the same iteration keeps the backlog from growing with the iteration
        // count; no frame runs here, so the call cannot fire first.
        one.cancelInvoke("attack2");
    }
    // Scheduling and cancelling count as two items, so the rate is per operation while the time is
    // per pair.
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ScheduleAndCancelOneCall)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
