// One frame of a town ("Hra", and "Hra 5", the busiest) while the spider
// runs round through its streets attacking. The same town
// with the world components taken off after their first frame (townspeople
// left asleep as they were put) gives the rest of the frame, so the
// difference is what the world components cost together (vypniPostavu stays
// in both: it does nothing until a knock-down).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "content/level_scene.h"
#include "content/town_scenes.h"
#include "core/kozaskript.h"
#include "core/keys/preference_keys.h"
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
    const char* scene = kTownFiles[state.range(0)].scene;
    state.SetLabel(scene);
    EngineConfig config;
    config.echoLog = false;
    config.seed = 5;
    Engine engine(std::move(config));
    installMedia(engine);
    writePref(engine.prefs(), keys::kSingle, 1);
    writePref(engine.prefs(), keys::kSelectedDino, 0);
    if (!registerTownScene(engine, scene)) {
        state.SkipWithError("the level file was not found or is bad");
        return;
    }
    engine.loadScene(scene);
    engine.runSeconds(3.5);  // past the countdown
    const int houses = static_cast<int>(engine.findAllWithTag("Rigid").size());
    if (!withWorld) {
        // The spider switches on what it finds on "Rigid" volumes, so those go untagged.
        for (GameObject* house : engine.findAllWithTag("Rigid")) {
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
    const Vec3 start = spider->transform().position();
    long frame = 0;
    for (auto _ : state) {
        // Round and round the start, in and out past the houses and townspeople.
        float a = static_cast<float>(frame++) * 0.004f;
        float r = 10 + 30 * (0.5f + 0.5f * std::sin(a * 0.7f));
        spider->transform().setPosition(start + Vec3{r * std::cos(a), 0, r * std::sin(a)});
        creature->attack();
        engine.frame();
    }
    state.counters["houses"] = houses;
    if (withWorld) state.counters["houses_standing"] = static_cast<double>(engine.findAllWithTag("Rigid").size());
    state.counters["frames"] = static_cast<double>(frame);
}

void BM_TownFrameWithWorld(benchmark::State& state) { runTown(state, true); }
void BM_TownFrameWithoutWorld(benchmark::State& state) { runTown(state, false); }

BENCHMARK(BM_TownFrameWithWorld)->Arg(0)->Arg(4)->ArgName("town")->Unit(benchmark::kMicrosecond)->Iterations(3000);
BENCHMARK(BM_TownFrameWithoutWorld)->Arg(0)->Arg(4)->ArgName("town")->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace st

BENCHMARK_MAIN();
