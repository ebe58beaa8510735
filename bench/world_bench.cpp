// One frame of "Hra" built with 60 houses, 30 cars, 100 townspeople and 60
// proximity props while the spider runs through attacking. The same town
// with the world components taken off after their first frame (townspeople
// left asleep as they were put) gives the rest of the frame, so the
// difference is what the world components cost together (vypniPostavu stays
// in both: it does nothing until a knock-down).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "content/level_scene.h"
#include "content/level_world.h"
#include "core/kozaskript.h"
#include "core/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/media/media.h"
#include "world/Destroy.h"
#include "world/Destrukce_domu.h"
#include "world/ExplosionDamage.h"
#include "world/explozeAuta.h"
#include "world/vypniPostavu.h"
#include "world/zapniEnemy.h"
#include "world/zapniPrefab.h"
#include "world/zapniPrefab_trigger.h"

namespace st {
namespace {

template <class T>
void removeAll(Engine& e) {
    for (T* c : e.findObjectsOfType<T>()) e.destroy(c);
}

void runTown(benchmark::State& state, bool withWorld) {
    EngineConfig config;
    config.echoLog = false;
    config.seed = 5;
    Engine engine(std::move(config));
    installMedia(engine);
    engine.prefs().setInt(keys::kSingle, 1);
    engine.prefs().setInt(keys::kSelectedDino, 0);
    registerLevelWithWorld(engine, LevelWorldLayout{60, 30, 100, 60});
    engine.loadScene("Hra");
    engine.runSeconds(3.5);  // past the countdown
    if (!withWorld) {
        // The spider switches on what it finds on "Rigid" volumes, so those go untagged.
        for (int i = 0; i < 60; ++i)
            if (GameObject* house = engine.find("House" + std::to_string(i))) {
                house->setTag("Untagged");
                engine.destroy(house->getComponent<Destrukce_domu>());
            }
        removeAll<explozeAuta>(engine);
        removeAll<ExplosionDamage>(engine);
        removeAll<zapniEnemy>(engine);
        // vypniPostavu stays: it only answers the spider's knock-downs.
        removeAll<zapniPrefab>(engine);
        removeAll<zapniPrefab_trigger>(engine);
        removeAll<Destroy>(engine);
        engine.frame();
    }
    GameObject* spider = engine.find(kLevelSpeciesNames[0]);
    auto* creature = spider->getComponent<kozaskript>();
    long frame = 0;
    for (auto _ : state) {
        // Round and round through the rings of houses and townspeople.
        float a = static_cast<float>(frame++) * 0.004f;
        float r = 15 + 25 * (0.5f + 0.5f * std::sin(a * 0.7f));
        spider->transform().setPosition({r * std::cos(a), 1.05f, r * std::sin(a)});
        creature->attack();
        engine.frame();
    }
    int standing = 0;
    for (int i = 0; i < 60; ++i) standing += engine.find("House" + std::to_string(i)) != nullptr;
    state.counters["houses_standing"] = standing;
    state.counters["frames"] = static_cast<double>(frame);
}

void BM_TownFrameWithWorld(benchmark::State& state) { runTown(state, true); }
void BM_TownFrameWithoutWorld(benchmark::State& state) { runTown(state, false); }

BENCHMARK(BM_TownFrameWithWorld)->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_TownFrameWithoutWorld)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace st

BENCHMARK_MAIN();
