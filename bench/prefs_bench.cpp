// Preference store costs: reads come from memory every frame, a frame's writes
// are saved together by one flush to a real file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

// A store file in a fresh temp directory, removed afterwards.
class BenchStoreFile {
public:
    BenchStoreFile() {
        std::string pattern = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
    }
    ~BenchStoreFile() {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string path() const { return (dir_ / "prefs.sqlite").string(); }

private:
    fs::path dir_;
};

// About as many keys as the game keeps, so lookups see a realistic table.
void fillLikeTheGame(st::PreferenceStore& store) {
    store.setInt("skore", 48210);
    store.setInt("level", 7);
    store.setFloat("xp", 0.42f);
    store.setInt("selectedDino", 3);
    store.setInt("single", 1);
    store.setFloat("SetSoundVolume", 1.0f);
    store.setString("PlayerName", "Spider");
    store.setString("playerName", "spider");
    for (int i = 0; i < 30; ++i) store.setInt("vypnout" + std::to_string(i), i & 1);
    store.flush();
}

void BM_ReadInt(benchmark::State& state) {
    BenchStoreFile file;
    auto store = st::openPreferenceStore(file.path());
    fillLikeTheGame(*store);
    const std::string key = "skore";
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt(key));
}
BENCHMARK(BM_ReadInt);

void BM_ReadString(benchmark::State& state) {
    BenchStoreFile file;
    auto store = st::openPreferenceStore(file.path());
    fillLikeTheGame(*store);
    const std::string key = "PlayerName";
    for (auto _ : state) benchmark::DoNotOptimize(store->getString(key));
}
BENCHMARK(BM_ReadString);

void BM_ReadMissingKey(benchmark::State& state) {
    BenchStoreFile file;
    auto store = st::openPreferenceStore(file.path());
    fillLikeTheGame(*store);
    const std::string key = "langOkno";
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt(key));
}
BENCHMARK(BM_ReadMissingKey);

// 100 changed keys per frame, then the frame's flush into the file.
void BM_FrameOf100WritesFlushed(benchmark::State& state) {
    BenchStoreFile file;
    auto store = st::openPreferenceStore(file.path());
    fillLikeTheGame(*store);
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.push_back("key" + std::to_string(i));
    int frame = 0;
    double worstMicros = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++frame;
        for (int i = 0; i < 100; ++i) store->setInt(keys[i], frame * 100 + i);
        store->flush();
        const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
        worstMicros = std::max(worstMicros, took.count());
    }
    // Now and then a flush also checkpoints the WAL into the file, with an fsync: the frame that pays it.
    state.counters["worst_us"] = worstMicros;
}
BENCHMARK(BM_FrameOf100WritesFlushed)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The in-level signals: many writes to the same two keys, one flush.
void BM_FrameOf100SignalWritesFlushed(benchmark::State& state) {
    BenchStoreFile file;
    auto store = st::openPreferenceStore(file.path());
    fillLikeTheGame(*store);
    const std::string reward = "SkoreDomy", attack = "utok";
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (int i = 0; i < 50; ++i) {
            store->setInt(reward, frame + i);
            store->setInt(attack, i % 3);
        }
        store->flush();
    }
}
BENCHMARK(BM_FrameOf100SignalWritesFlushed)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
