// One frame of a town full of world objects while the spider runs through:
// 60 houses, 100 sleeping townspeople, 60 proximity props, the spider
// attacking every house it passes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <vector>

#include "core/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"
#include "platform/media/media.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_emitter.h"
#include "world/Destrukce_domu.h"
#include "world/Loader.h"
#include "world/effect_paths.h"
#include "world/zapniEnemy.h"
#include "world/zapniPrefab.h"

namespace st {
namespace {

// Tells the houses the spider stands in that it stays there, as their
// trigger volumes would, every physics step.
class SpiderInTown : public Component {
public:
    std::vector<Ref<GameObject>> houses;
    GameObject* spider = nullptr;
    float angle = 0;

    void fixedUpdate() override {
        for (auto& h : houses) {
            GameObject* house = h.get();
            if (!house) continue;
            Vec3 d = spider->transform().position() - house->transform().position();
            if (std::fabs(d.x) < 4 && std::fabs(d.z) < 4)
                house->getComponent<Destrukce_domu>()->staysInside(*spider);
        }
    }
    std::function<GameObject&(Vec3)> rebuild;
    std::vector<Vec3> sites;

    void update() override {
        // A fallen house comes back, so the town never runs empty.
        for (std::size_t i = 0; i < houses.size(); ++i)
            if (!houses[i]) houses[i] = &rebuild(sites[i]);
        // Round the town at lunge speed.
        angle += engine().time().deltaTime * 8.5f / 60;
        spider->transform().setPosition({60 * std::cos(angle), 0, 60 * std::sin(angle)});
    }
};

void buildTown(Engine& engine) {
    engine.templates().add(Loader::templateName(effects::kExplosionDefault),
                           [](Scene& s) -> GameObject& { return s.createObject("boom"); });
    engine.templates().add(Loader::templateName(effects::kBuildingDestructionEmitter), [](Scene& s) -> GameObject& {
        GameObject& o = s.createObject("dust");
        o.addComponent<ParticleEmitter>().setEmit(true);
        return o;
    });
    engine.prefs().setInt(keys::kSingle, 1);
    engine.prefs().setInt(keys::kUtok, 2);
    auto clip = std::make_shared<AudioClip>(AudioClip{"crack", 22050, std::vector<float>(2205)});
    auto box = Mesh::makeBox({6, 8, 6});

    Scene::BuildScope scope(engine.activeScene());
    GameObject& spider = engine.createObject("spider");
    spider.setTag("Player");
    GameObject& ninja = engine.createObject("ninja", &spider);
    ninja.setTag("PlayerNinja");
    auto& driver = engine.createObject("driver").addComponent<SpiderInTown>();
    driver.spider = &spider;

    driver.rebuild = [&engine, box, clip](Vec3 at) -> GameObject& {
        GameObject& house = engine.createObject("house");
        house.setTag("Rigid");
        house.transform().setPosition(at);
        house.addComponent<MeshRenderer>(box, Material{});
        house.addComponent<AudioSource>();
        house.addComponent<Destrukce_domu>().zvuky = {clip};
        return house;
    };
    for (int i = 0; i < 60; ++i) {
        float a = i * 6.2831853f / 60;
        driver.sites.push_back({60 * std::cos(a), 0, 60 * std::sin(a)});
        driver.houses.push_back(&driver.rebuild(driver.sites.back()));
    }
    for (int i = 0; i < 100; ++i) {
        float a = i * 6.2831853f / 100;
        GameObject& person = engine.createObject("townsperson");
        person.setTag(i % 2 ? "male" : "female");
        person.transform().setPosition({50 * std::cos(a), 0, 50 * std::sin(a)});
        engine.createObject("States", &person);
        engine.createObject("AnimationStates", &person);
        person.addComponent<zapniEnemy>();
    }
    for (int i = 0; i < 60; ++i) {
        float a = i * 6.2831853f / 60;
        GameObject& prop = engine.createObject("prop");
        GameObject& farPart = engine.createObject("far", &prop);
        farPart.transform().setPosition({80 * std::cos(a), 0, 80 * std::sin(a)});
        GameObject& nearPart = engine.createObject("near", &prop);
        auto& z = prop.addComponent<zapniPrefab>();
        z.BlizkyObjekt = &nearPart;
        z.VzdalenyObjekt = &farPart;
    }
}

void BM_WorldFrame(benchmark::State& state) {
    EngineConfig config;
    config.echoLog = false;
    Engine engine(std::move(config));
    installMedia(engine);
    buildTown(engine);
    engine.runFrames(2);
    for (auto _ : state) engine.frame();
    state.counters["houses_left"] = static_cast<double>(engine.findAllWithTag("Rigid").size());
}
BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond)->MinTime(5);

}  // namespace
}  // namespace st

BENCHMARK_MAIN();
