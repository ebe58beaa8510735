// A town-sized physics world: 60 static buildings on a triangle-mesh ground,
// 50 trigger volumes, 30 kinematic cars on their paths (each with its own
// trigger volume), 100 capsule townspeople with dynamic bodies, 300 dynamic
// props and the spider's character controller. Every object carries a
// component that answers every contact hook.
//
// BM_PhysicsStep: one physics step with all its notifications, plus the
//   game's own moves of that step (cars along their paths, townspeople's
//   walking speed, the spider's two controller moves).
// BM_PhysicsStepAllAwake: the same with every prop woken up first, as after
//   the spider has knocked the street about.
// BM_TownFrame: one whole engine frame (one step at 50 frames a second) with
//   the path followers and the townspeople's AI running as components.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/kits/path_follower.h"
#include "platform/kits/townsperson_agent.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace st {
namespace {

struct Counts {
    long enters = 0, stays = 0, exits = 0, collisions = 0;
};

class Listener : public Component {
public:
    explicit Listener(Counts& c) : counts(c) {}
    void onTriggerEnter(Collider&) override { ++counts.enters; }
    void onTriggerStay(Collider&) override { ++counts.stays; }
    void onTriggerExit(Collider&) override { ++counts.exits; }
    void onCollisionEnter(const Collision&) override { ++counts.collisions; }
    Counts& counts;
};

std::shared_ptr<CollisionMesh> groundGrid(float size, int cells) {
    auto mesh = std::make_shared<CollisionMesh>();
    float step = size / cells;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) mesh->vertices.push_back({-size / 2 + x * step, 0, -size / 2 + z * step});
    auto at = [cells](int x, int z) { return static_cast<std::uint32_t>(z * (cells + 1) + x); };
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x, z + 1), at(x + 1, z + 1)});
            mesh->indices.insert(mesh->indices.end(), {at(x, z), at(x + 1, z + 1), at(x + 1, z)});
        }
    return mesh;
}

class Town {
public:
    explicit Town(bool agents) : engine(config()) {
        Scene::BuildScope build(engine.activeScene());
        GameObject& ground = engine.createObject("ground");
        ground.addComponent<MeshCollider>().setMesh(groundGrid(400, 20));
        listen(ground);

        // Buildings on a 10 x 6 grid of blocks, 30 units apart; the first 50
        // have a trigger volume around them.
        for (int i = 0; i < 60; ++i) {
            Vec3 at{-135.0f + 30 * (i % 10), 0, -75.0f + 30 * (i / 10)};
            GameObject& house = engine.createObject("house");
            house.setTag("Rigid");
            house.transform().setPosition(at + Vec3{0, 4, 0});
            house.addComponent<BoxCollider>().setSize({10, 8, 10});
            listen(house);
            if (i < 50) {
                GameObject& zone = engine.createObject("zone");
                zone.transform().setPosition(at + Vec3{0, 2, 0});
                auto& box = zone.addComponent<BoxCollider>();
                box.setSize({14, 4, 14});
                box.setTrigger(true);
                listen(zone);
            }
            // Five props around each building, two of them inside its zone.
            for (int k = 0; k < 5; ++k) {
                float a = k * 1.2566f;
                float r = k < 2 ? 6.0f : 9.0f;
                GameObject& crate = engine.createObject("crate");
                crate.setTag("wood");
                crate.transform().setPosition(at + Vec3{r * std::cos(a), 0.5f, r * std::sin(a)});
                crate.addComponent<BoxCollider>();
                crate.addComponent<Rigidbody>().setMass(5);
                listen(crate);
                props.push_back(crate.getComponent<Rigidbody>());
            }
        }

        // Cars on loops round pairs of blocks, along the streets.
        for (int i = 0; i < 30; ++i) {
            float cx = -135.0f + 60 * (i % 5), cz = -75.0f + 60 * ((i / 5) % 3);
            const float half = 15;  // the streets round the block
            std::vector<Vec3> corners{{cx - half, 0.75f, cz - half}, {cx + half, 0.75f, cz - half},
                                      {cx + half, 0.75f, cz + half}, {cx - half, 0.75f, cz + half}};
            if (i % 2) std::reverse(corners.begin(), corners.end());
            auto path = std::make_shared<const SplinePath>(corners, true);
            GameObject& car = engine.createObject("car");
            car.setTag("auto");
            car.addComponent<BoxCollider>().setSize({2, 1.5f, 4});
            auto& zone = car.addComponent<BoxCollider>();
            zone.setSize({3, 2, 5});
            zone.setTrigger(true);
            car.addComponent<Rigidbody>().setKinematic(true);
            auto& follow = car.addComponent<PathFollower>();
            follow.speed = 8;
            follow.setPath(path, (i / 10) * path->length() / 3);
            if (!agents) follow.setEnabled(false);
            listen(car);
            cars.push_back(&follow);
        }

        // Townspeople walking the streets.
        for (int i = 0; i < 100; ++i) {
            float x = -150.0f + 3 * i, z = -90.0f + 30 * (i % 7);  // on the streets
            GameObject& person = engine.createObject(i % 2 ? "male" : "female");
            person.setTag(i % 2 ? "male" : "female");
            person.transform().setPosition({x, 1.0f, z});
            auto& capsule = person.addComponent<CapsuleCollider>();
            capsule.setRadius(0.3f);
            capsule.setHeight(1.8f);
            auto& body = person.addComponent<Rigidbody>();
            body.setFreezeRotation(true);
            body.setMass(60);
            if (agents) {
                engine.createObject("States", &person);
                engine.createObject("AnimationStates", &person);
                auto& agent = person.addComponent<TownspersonAgent>();
                agent.waypoints = {{x, 0, z}, {x + 20, 0, z}};
            }
            listen(person);
            people.push_back(&body);
        }

        GameObject& spider = engine.createObject("spider");
        spider.setTag("PlayerNinja");
        spider.transform().setPosition({-150, 1.1f, -90});
        controller = &spider.addComponent<CharacterController>();
        listen(spider);
    }

    static EngineConfig config() {
        EngineConfig c;
        c.echoLog = false;
        c.fixedFramesPerSecond = 50;
        return c;
    }

    void listen(GameObject& o) { o.addComponent<Listener>(counts); }

    // What game code does between two steps when nothing runs as components.
    void gameMoves(float dt) {
        elapsed += dt;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            PathFollower& f = *cars[i];
            const SplinePath& p = *f.path();
            float d = std::fmod(f.distance() + f.speed * elapsed, p.length());
            f.transform().setPosition(p.pointAt(d));
            f.transform().setRotation(Quat::lookRotation(p.directionAt(d)));
        }
        for (std::size_t i = 0; i < people.size(); ++i) {
            float a = elapsed * 0.3f + static_cast<float>(i);
            Vec3 v{std::cos(a) * 1.4f, people[i]->velocity().y, std::sin(a) * 1.4f};
            people[i]->setVelocity(v);
        }
        // The spider runs round a block: the joystick's move, then its own fall.
        Vec3 ahead{std::cos(elapsed * 0.4f), 0, std::sin(elapsed * 0.4f)};
        controller->move(ahead * (8.5f * dt));
        fall -= 2 * dt;
        controller->move({0, fall * dt, 0});
    }

    Engine engine;
    Counts counts;
    std::vector<Rigidbody*> props;
    std::vector<Rigidbody*> people;
    std::vector<PathFollower*> cars;
    CharacterController* controller = nullptr;
    float elapsed = 0;
    float fall = 0;
};

void report(benchmark::State& state, const Town& town, long steps) {
    double n = static_cast<double>(steps);
    state.counters["stays/step"] = static_cast<double>(town.counts.stays) / n;
    state.counters["enters/step"] = static_cast<double>(town.counts.enters) / n;
    state.counters["collisions/step"] = static_cast<double>(town.counts.collisions) / n;
    state.counters["colliders"] = static_cast<double>(physicsOf(const_cast<Engine&>(town.engine)).colliderCount());
}

void stepBench(benchmark::State& state, bool wake) {
    Town town(false);
    PhysicsWorld& world = physicsOf(town.engine);
    const float dt = town.engine.time().fixedDeltaTime;
    // Let the props settle first, as they would in a level.
    for (int i = 0; i < 250; ++i) {
        town.gameMoves(dt);
        world.physicsStep(town.engine, dt);
    }
    town.counts = {};
    long steps = 0;
    for (auto _ : state) {
        if (wake)
            for (Rigidbody* p : town.props) p->wakeUp();
        town.gameMoves(dt);
        world.physicsStep(town.engine, dt);
        ++steps;
    }
    report(state, town, steps);
}

void BM_PhysicsStep(benchmark::State& state) { stepBench(state, false); }
void BM_PhysicsStepAllAwake(benchmark::State& state) { stepBench(state, true); }

void BM_TownFrame(benchmark::State& state) {
    Town town(true);
    town.engine.runFrames(250);
    town.counts = {};
    long steps = 0;
    for (auto _ : state) {
        float dt = town.engine.time().fixedDeltaTime;
        town.controller->move({8.5f * dt, 0, 0});
        town.engine.frame();
        ++steps;
    }
    report(state, town, steps);
}

BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PhysicsStepAllAwake)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace st

BENCHMARK_MAIN();
