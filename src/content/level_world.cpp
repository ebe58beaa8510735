#include "content/level_world.h"

#include <cmath>
#include <string>

#include "content/level_scene.h"
#include "platform/engine/engine.h"
#include "platform/kits/path_follower.h"
#include "platform/kits/townsperson_agent.h"
#include "platform/media/audio_source.h"
#include "platform/media/audio_synth.h"
#include "platform/media/legacy_animation.h"
#include "platform/media/mesh.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_emitter.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"
#include "world/Destroy.h"
#include "world/Destrukce_domu.h"
#include "world/ExplosionDamage.h"
#include "world/Loader.h"
#include "world/effect_paths.h"
#include "world/explozeAuta.h"
#include "world/vypniPostavu.h"
#include "world/zapniEnemy.h"
#include "world/zapniPrefab.h"
#include "world/zapniPrefab_trigger.h"

namespace st {

namespace {

constexpr float kGroundHalf = 100;

GameObject& at(Scene& s, const std::string& name, Vec3 pos, GameObject* parent = nullptr,
               const std::string& tag = "Untagged") {
    GameObject& o = s.createObject(name, parent);
    o.setTag(tag);
    o.transform().setPosition(pos);
    return o;
}

BoxCollider& box(GameObject& o, Vec3 size, bool trigger = false, Vec3 center = {}) {
    auto& b = o.addComponent<BoxCollider>();
    b.setSize(size);
    b.setCenter(center);
    b.setTrigger(trigger);
    return b;
}

MeshRenderer& look(GameObject& o, Vec3 size, Color c) {
    return o.addComponent<MeshRenderer>(Mesh::makeBox(size), Material{c, "", false});
}

// Places `count` things on rings around the spider's start, away from it.
Vec3 ringSpot(int i, int count, float inner, float spacing, int perRing) {
    int ring = i / perRing;
    int slot = i % perRing;
    int onRing = std::min(perRing, count - ring * perRing);
    float radius = inner + ring * spacing;
    float angle = 6.2831853f * (slot + 0.5f * (ring % 2)) / static_cast<float>(onRing);
    return {radius * std::cos(angle), 0, radius * std::sin(angle)};
}

void buildHouse(Scene& s, int i, Vec3 spot) {
    const Vec3 size{5 + static_cast<float>(i % 3), 4 + static_cast<float>(i % 4), 5};
    // The mesh is centred on the object, so the object stands half its height up.
    GameObject& house = at(s, "House" + std::to_string(i), spot + Vec3{0, size.y / 2, 0}, nullptr, "Rigid");
    house.transform().setRotation(Quat::euler(0, 15.0f * i, 0));
    look(house, size, Color{0.8f, 0.7f, 0.55f, 1});
    box(house, size + Vec3{1.5f, 0.5f, 1.5f}, true);  // the volume the spider wrecks it from
    GameObject& walls = at(s, "Walls", {}, &house);
    walls.transform().setLocalPosition({});
    box(walls, size);
    house.addComponent<AudioSource>();
    auto& d = house.addComponent<Destrukce_domu>();
    d.zivotnost = 100;
    d.zvuky = {synth::hit("crack1", 11), synth::hit("crack2", 12)};
    d.setEnabled(false);  // the spider switches it on when it comes in
}

void buildCar(Scene& s, int i, int count) {
    // Each car drives its own loop of road round the town.
    const float radius = 35 + 6.0f * (i % 4);
    std::vector<Vec3> road;
    for (int k = 0; k < 8; ++k) {
        float a = 6.2831853f * k / 8;
        road.push_back({radius * std::cos(a), 0.6f, radius * std::sin(a)});
    }
    GameObject& car = at(s, "Car" + std::to_string(i), road[0], nullptr, "auto");
    look(car, {2, 1.2f, 4}, Color{0.2f + 0.1f * (i % 5), 0.2f, 0.7f, 1});
    box(car, {2, 1.2f, 4});
    box(car, {3, 2, 5}, true);
    auto& rb = car.addComponent<Rigidbody>();
    rb.setMass(800);
    rb.setKinematic(true);
    car.addComponent<AudioSource>().clip = synth::call("horn" + std::to_string(i % 3), 20 + i % 3);
    auto& path = car.addComponent<PathFollower>();
    path.speed = 6;
    path.setPath(SplinePath(road, true), 6.2831853f * radius * static_cast<float>(i) / std::max(1, count));

    GameObject& blast = at(s, "Blast", {}, &car);
    blast.transform().setLocalPosition({});
    blast.setActive(false);
    blast.addComponent<ParticleEmitter>().setEmit(false);
    blast.addComponent<ExplosionDamage>();

    auto& e = car.addComponent<explozeAuta>();
    e.exploze = blast;
    e.zvuky = {synth::hit("dent1", 31), synth::hit("dent2", 32)};
    e.Vybuch = {synth::explosion("carboom", 33)};
}

void buildTownsperson(Scene& s, int i, Vec3 spot) {
    const bool male = i % 2 == 0;
    // Home stands where the person stands, so a knock-out (which sets them down at home) stays on the ground.
    const Vec3 standing = spot + Vec3{0, 0.9f, 0};
    GameObject& home = at(s, "Home" + std::to_string(i), standing);
    GameObject& person = at(s, male ? "Man" : "Woman", standing, &home, male ? "male" : "female");
    auto& capsule = person.addComponent<CapsuleCollider>();
    capsule.setRadius(0.35f);
    capsule.setHeight(1.8f);
    auto& rb = person.addComponent<Rigidbody>();
    rb.setMass(70);
    rb.setFreezeRotation(true);
    person.addComponent<AudioSource>().clip = synth::call(male ? "ouch" : "eek", male ? 41 : 42);
    person.addComponent<LegacyAnimation>();
    at(s, "States", {}, &person);
    at(s, "AnimationStates", {}, &person);
    GameObject& looks = at(s, "Looks", {}, &person);
    GameObject& body = at(s, "Body", {}, &looks);
    look(body, {0.6f, 1.8f, 0.4f}, male ? Color{0.3f, 0.4f, 0.8f, 1} : Color{0.8f, 0.3f, 0.5f, 1});
    look(at(s, "Head", {}, &looks), {0.35f, 0.35f, 0.35f}, Color{0.9f, 0.75f, 0.6f, 1});
    for (GameObject* part : {&looks, &body}) part->transform().setLocalPosition({});
    auto& agent = person.addComponent<TownspersonAgent>();
    agent.waypoints = {spot + Vec3{3, 0, 0}, spot + Vec3{0, 0, 3}, spot + Vec3{-3, 0, 0}};
    person.addComponent<vypniPostavu>().child = looks;
    person.addComponent<zapniEnemy>();
}

void buildShop(Scene& s) {
    GameObject& shop = at(s, "Shop", {-20, 1.5f, -20});
    box(shop, {8, 3, 8}, true);
    GameObject& inside = at(s, "ShopInside", {-20, 0, -20});
    std::vector<Ref<GameObject>> hidden;
    const char* names[] = {"Counter", "Shelf", "Till"};
    for (int k = 0; k < 3; ++k) {
        GameObject& item = at(s, names[k], {-22.0f + 2 * k, 0.5f, -21}, &inside);
        look(item, {1.5f, 1, 0.6f}, Color{0.5f, 0.35f, 0.2f, 1});
        hidden.push_back(item);
    }
    auto& z = shop.addComponent<zapniPrefab_trigger>();
    z.hitTag = "Player";  // the spider's own collider walks in
    z.Hideobjects = std::move(hidden);
}

void buildProp(Scene& s, int i, Vec3 spot) {
    GameObject& prop = at(s, "Tree" + std::to_string(i), spot);
    GameObject& trunk = at(s, "Trunk", spot + Vec3{0, 1.5f, 0}, &prop);
    look(trunk, {0.5f, 3, 0.5f}, Color{0.45f, 0.3f, 0.15f, 1});
    GameObject& leaves = at(s, "Leaves", spot + Vec3{0, 3.5f, 0}, &prop);
    look(leaves, {2.5f, 2, 2.5f}, Color{0.2f, 0.6f, 0.2f, 1});
    auto& z = prop.addComponent<zapniPrefab>();
    z.VzdalenyObjekt = trunk;
    z.BlizkyObjekt = leaves;
}

// What townspeople wake near: a marker riding on every spider.
void markSpiders(Scene& s) {
    for (GameObject* root : s.roots())
        for (const char* species : kLevelSpeciesNames)
            if (root->name() == species) at(s, "Ninja", {}, root, "PlayerNinja").transform().setLocalPosition({});
}

void buildKillVolumes(Scene& s) {
    const float far = kGroundHalf + 5;
    struct Edge {
        const char* name;
        Vec3 pos, size;
    };
    const Edge edges[] = {
        {"EdgeNorth", {0, 0, far}, {2 * far, 40, 4}},  {"EdgeSouth", {0, 0, -far}, {2 * far, 40, 4}},
        {"EdgeEast", {far, 0, 0}, {4, 40, 2 * far}},   {"EdgeWest", {-far, 0, 0}, {4, 40, 2 * far}},
        {"Abyss", {0, -30, 0}, {4 * far, 10, 4 * far}},
    };
    for (const Edge& e : edges) {
        GameObject& o = at(s, e.name, e.pos);
        box(o, e.size, true);
        o.addComponent<Destroy>();
    }
}

}  // namespace

std::vector<SceneStep> levelWorldSteps(LevelWorldLayout layout) {
    return {
        [layout](Scene& s) {
            for (int i = 0; i < layout.houses; ++i) buildHouse(s, i, ringSpot(i, layout.houses, 25, 14, 12));
        },
        [layout](Scene& s) {
            for (int i = 0; i < layout.cars; ++i) buildCar(s, i, layout.cars);
        },
        [layout](Scene& s) {
            for (int i = 0; i < layout.townspeople; ++i)
                buildTownsperson(s, i, ringSpot(i, layout.townspeople, 15, 9, 20) + Vec3{1.5f, 0, 0});
        },
        [layout](Scene& s) {
            buildShop(s);
            for (int i = 0; i < layout.props; ++i) buildProp(s, i, ringSpot(i, layout.props, 12, 30, 10));
            buildKillVolumes(s);
            markSpiders(s);
        },
    };
}

void registerLevelWorldTemplates(Engine& engine) {
    engine.templates().add(Loader::templateName(effects::kExplosionDefault), [](Scene& s) -> GameObject& {
        GameObject& o = s.createObject("ExplosionDefault");
        auto& fire = o.addComponent<ParticleEmitter>();
        fire.setEmit(true);
        o.addComponent<AudioSource>();
        return o;
    });
    engine.templates().add(Loader::templateName(effects::kBuildingDestructionEmitter), [](Scene& s) -> GameObject& {
        GameObject& o = s.createObject("BuildingDestructionEmitter");
        o.addComponent<ParticleEmitter>().setEmit(true);
        return o;
    });
}

void registerLevelWithWorld(Engine& engine, LevelWorldLayout layout) {
    registerLevelWorldTemplates(engine);
    registerLevelScene(engine, levelWorldSteps(layout));
}

}  // namespace st
