/*
 * Turns a layout's town into scene objects: ground and walls, houses, cars, townspeople, trees,
 * props, the shop, scoring props and kill volumes. levelWorldSteps does not build anything itself
 * but returns a list of steps, with the long lists cut into chunks that call one builder per item.
 * An item's place in its list gives its object name and, for houses and cars, its network id. The
 * last step hangs a marker on the spiders, so they must be in the scene by then. The explosion and
 * dust effects are registered separately as templates.
 */
#include "content/level_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/art/car_model.h"
#include "content/art/house_model.h"
#include "content/art/person_model.h"
#include "content/art/scenery_models.h"
#include "content/art/shadows_and_effects.h"
#include "content/level_file.h"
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
#include "platform/media/particle_system.h"
#include "platform/net/network_view.h"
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

using LayoutPtr = std::shared_ptr<const LevelLayout>;

// The position is set after the parent and is a world position. A child that should sit on its
// parent therefore needs setLocalPosition({}) afterwards, as many callers do.
GameObject& at(Scene& s, const std::string& name, Vec3 pos, GameObject* parent = nullptr,
               const std::string& tag = "Untagged") {
    GameObject& o = s.createObject(name, parent);
    o.setTag(tag);
    o.transform().setPosition(pos);
    return o;
}

// `lift` raises the object's middle above the ground point of the pose, usually by half its
// height. Only the yaw is used; pitch is ignored.
GameObject& posed(Scene& s, const std::string& name, const Pose& p, float lift, GameObject* parent = nullptr,
                  const std::string& tag = "Untagged") {
    GameObject& o = at(s, name, p.position + Vec3{0, lift, 0}, parent, tag);
    o.transform().setRotation(Quat::euler(0, p.yaw, 0));
    return o;
}

// Each call adds another collider, so one object can carry a solid box and a larger trigger around
// it, as the cars do.
BoxCollider& box(GameObject& o, Vec3 size, bool trigger = false, Vec3 center = {}) {
    auto& b = o.addComponent<BoxCollider>();
    b.setSize(size);
    b.setCenter(center);
    b.setTrigger(trigger);
    return b;
}

MeshRenderer& look(GameObject& o, MeshPtr mesh) { return o.addComponent<MeshRenderer>(std::move(mesh), Material{}); }

void buildGround(Scene& s, const LevelLayout& level) {
    const GroundLayout& g = level.ground;
    // The slab is 1 m thick and centred at -0.5, which puts its upper face exactly at y = 0.
    GameObject& ground = at(s, "Ground", {0, -0.5f, 0});
    box(ground, {g.width, 1, g.depth});
    look(ground, groundMesh(g));
    // Roads are drawn at slightly different heights so that crossing strips do not flicker in one
    // plane: road 0 at 0.010, road 4 at 0.018, and road 5 back at 0.010. They have no colliders;
    // cars and spiders rest on the ground's.
    for (std::size_t i = 0; i < level.roads.size(); ++i)
        look(at(s, "Road" + std::to_string(i), {}), roadMesh(level.roads[i], 0.01f + 0.002f * static_cast<float>(i % 5)));
    // Leaves only after the ground and roads are done, so a layout without walls still gets both.
    if (g.wallHeight <= 0) return;
    // Walls keep a spider that runs straight on inside the town.
    const float h = g.wallHeight, x = g.width / 2, z = g.depth / 2;
    struct Side {
        const char* name;
        Vec3 pos, size;
    };
    // Each wall is centred on the edge and 1 m thick, so half of it stands inside. With the
    // default 200 x 200 ground and height 6, the north wall's middle is (0, 3, 100) and its inner
    // face is at z = 99.5.
    const Side sides[] = {
        {"WallNorth", {0, h / 2, z}, {g.width, h, 1}},
        {"WallSouth", {0, h / 2, -z}, {g.width, h, 1}},
        {"WallEast", {x, h / 2, 0}, {1, h, g.depth}},
        {"WallWest", {-x, h / 2, 0}, {1, h, g.depth}},
    };
    for (const Side& side : sides) {
        GameObject& o = at(s, side.name, side.pos);
        box(o, side.size);
        look(o, wallMesh(side.size));
    }
}

// `i` names the house, seeds its mesh and picks its network id, so the same layout gives the same
// house each time it is built.
void buildHouse(Scene& s, const HouseLot& lot, int i) {
    const Vec3 size = lot.size;
    // The mesh is centred on the object, so the object stands half its height up.
    GameObject& house = posed(s, "House" + std::to_string(i), lot.pose, size.y / 2, nullptr, "Rigid");
    look(house, houseMesh(lot, static_cast<std::uint32_t>(i)));
    // Larger than the house by 0.75 m on each side, so the spider is inside the trigger before the
    // solid walls stop it.
    box(house, size + Vec3{1.5f, 0.5f, 1.5f}, true);  // the volume the spider wrecks it from
    // The solid box sits on a child of its own, apart from the trigger on the house; the child is
    // moved back to the house's middle because `at` placed it at the world origin.
    GameObject& walls = at(s, "Walls", {}, &house);
    walls.transform().setLocalPosition({});
    box(walls, size);
    house.addComponent<AudioSource>();
    // The id follows the place in the layout's list, so players in one room need the same houses
    // in the same order to mean the same house.
    house.addComponent<NetworkView>().sceneViewId = kFirstHouseViewId + i;
    auto& d = house.addComponent<Destrukce_domu>();
    d.zivotnost = lot.life;
    d.zvuky = {synth::hit("crack1", 11), synth::hit("crack2", 12)};
    d.setEnabled(false);  // the spider switches it on when it comes in
}

void buildCar(Scene& s, const LevelLayout& level, const CarLayout& c, int i) {
    const RoadLayout& road = *level.findRoad(c.road);  // the reader checked the name
    const Vec3 size = carSize(c.model);
    std::vector<Vec3> points;
    // The path runs through the car's middle: half its height plus 5 cm above the road's points,
    // so a car 1.5 m high travels at 0.8 m and its box does not scrape the ground.
    for (Vec3 p : road.points) points.push_back(p + Vec3{0, size.y / 2 + 0.05f, 0});
    auto path = std::make_shared<const SplinePath>(std::move(points), road.loop);

    // Only a first place to stand; setPath below gives the real start. The "auto" tag marks the
    // object as a car.
    GameObject& car = at(s, "Car" + std::to_string(i), path->pointAt(0), nullptr, "auto");
    buildCarLook(s, car, c.model, c.paint);
    box(car, size);
    // A second box as a trigger, half a metre wider on each side than the solid one.
    box(car, size + Vec3{1, 0.5f, 1}, true);
    auto& rb = car.addComponent<Rigidbody>();
    rb.setMass(800);
    // Kinematic, so the path follower moves the car and neither gravity nor a knock pushes it off
    // the road.
    rb.setKinematic(true);
    // Three horns are shared by all cars, with name and seed changing together: car 4 gets "horn1"
    // with seed 21.
    car.addComponent<AudioSource>().clip = synth::call("horn" + std::to_string(i % 3), 20 + i % 3);
    auto& follower = car.addComponent<PathFollower>();
    follower.speed = c.speed;
    // The layout's start is a share of the road, the follower takes a distance: 0.25 on a path 400
    // m long starts at 100 m.
    follower.setPath(path, c.start * path->length());

    // The explosion is built in advance as a switched-off child at the car's middle, and
    // explozeAuta is given it in `exploze`. The fire is also set not to emit, so activating the
    // object alone does not light it.
    GameObject& blast = at(s, "Blast", {}, &car);
    blast.transform().setLocalPosition({});
    blast.setActive(false);
    auto& fire = blast.addComponent<ParticleEmitter>();
    fire.settings = explosionFire();
    fire.setEmit(false);
    blast.addComponent<ParticleSystem>().settings = explosionSmoke();
    blast.addComponent<ExplosionDamage>();

    // Counted from the cars' own first id, apart from the houses', and again by place in the list.
    car.addComponent<NetworkView>().sceneViewId = kFirstCarViewId + i;
    auto& e = car.addComponent<explozeAuta>();
    e.zivotnost = c.life;
    e.exploze = blast;
    e.zvuky = {synth::hit("dent1", 31), synth::hit("dent2", 32)};
    e.Vybuch = {synth::explosion("carboom", 33)};
}

void buildTownsperson(Scene& s, const TownspersonLayout& t, int i) {
    // Home stands where the person stands, so a knock-out (which sets them down at home) stays on the ground.
    const Vec3 standing = t.position + Vec3{0, 0.9f, 0};
    GameObject& home = at(s, "Home" + std::to_string(i), standing);
    GameObject& person = at(s, t.male ? "Man" : "Woman", standing, &home, t.male ? "male" : "female");
    // The capsule is 1.8 m high around a middle lifted by 0.9 m, so its lower end just touches the
    // ground. The 0.9 used for the figure, shadow and waypoints is this same half height; change
    // them together.
    auto& capsule = person.addComponent<CapsuleCollider>();
    capsule.setRadius(0.35f);
    capsule.setHeight(1.8f);
    auto& rb = person.addComponent<Rigidbody>();
    rb.setMass(70);
    // Keeps the capsule upright; otherwise physics could tip the person over at a bump.
    rb.setFreezeRotation(true);
    person.addComponent<AudioSource>().clip = synth::call(t.male ? "ouch" : "eek", t.male ? 41 : 42);
    person.addComponent<LegacyAnimation>();
    at(s, "States", {}, &person);
    at(s, "AnimationStates", {}, &person);
    GameObject& looks = at(s, "Looks", {}, &person);
    looks.transform().setLocalPosition({});
    // The first two children of the looks are what a knock-out hides.
    GameObject& figure = buildPersonFigure(s, looks, t.male, static_cast<std::uint32_t>(i), 0.9f);
    // Comes straight after the figure so that it is the second child of the looks. Another child
    // added before it would take its place and leave the shadow lying there after a knock-out.
    addBlobShadow(s, looks, 0.9f, 0.45f);
    person.addComponent<TownspersonRig>().figure = figure;
    auto& agent = person.addComponent<TownspersonAgent>();
    // Waypoints are given on the ground and raised like the person, so the agent walks between
    // points at its own height.
    for (Vec3 w : t.walk) agent.waypoints.push_back(w + Vec3{0, 0.9f, 0});
    person.addComponent<vypniPostavu>().child = looks;
    person.addComponent<zapniEnemy>();
}

// The trigger, the visible building and the things inside are three separate objects at the same
// pose. The building gets no solid box, so the spider can walk in.
void buildShop(Scene& s, const ShopLayout& layout) {
    GameObject& shop = posed(s, "Shop", layout.pose, layout.size.y / 2);
    // Reaches 1 m past the building on each side but no higher: a 10 x 4 x 8 shop has a 12 x 4 x
    // 10 trigger.
    box(shop, layout.size + Vec3{2, 0, 2}, true);
    GameObject& building = posed(s, "ShopBuilding", layout.pose, layout.size.y / 2, &shop);
    look(building, shopMesh(layout.size));
    GameObject& inside = posed(s, "ShopInside", layout.pose, 0);
    std::vector<Ref<GameObject>> hidden;
    const char* names[] = {"Counter", "Shelf", "Till"};
    for (int k = 0; k < 3; ++k) {
        GameObject& item = at(s, names[k], {}, &inside);
        // Sets the three items in a row at x = -2, 0 and 2, a metre behind the middle, in the
        // shop's own turned axes.
        item.transform().setLocalPosition({-2.0f + 2 * k, 0.5f, -1});
        look(item, propMesh(PropLayout{k == 1 ? PropKind::Container : PropKind::Bench, {}, {1.5f, 1, 0.6f},
                                       Color{0.55f, 0.4f, 0.25f, 1}}));
        hidden.push_back(item);
    }
    auto& z = shop.addComponent<zapniPrefab_trigger>();
    z.hitTag = "Player";  // the spider's own collider walks in
    z.Hideobjects = std::move(hidden);
}

// A tree shows itself within the far distance and its blossom within the near one.
void buildTree(Scene& s, const TreeLayout& t, int i) {
    GameObject& tree = at(s, "Tree" + std::to_string(i), t.position);
    // Crown and blossom are separate children so that each can be shown or hidden alone, while the
    // tree object with the script stays active.
    GameObject& whole = at(s, "Crown", t.position, &tree);
    whole.transform().setLocalScale(Vec3::one() * t.scale);
    // Turns each tree 47 degrees further than the one before, so trees of one kind in a row do not
    // look alike; tree 8 comes to 376, which is 16.
    whole.transform().setRotation(Quat::euler(0, 47.0f * static_cast<float>(i), 0));
    look(whole, treeMesh(t.kind, static_cast<std::uint32_t>(i)));
    // Only the trunk blocks the way. Its box is raised by half its height because the tree's
    // origin is at the ground, and it scales with the crown object it sits on.
    box(whole, trunkSize(t.kind), false, {0, trunkSize(t.kind).y / 2, 0});
    // The blossom's height scales with the tree: 4.6 m for a palm and 3.4 m for the others at
    // scale 1, so an oak at 1.5 has it at 5.1 m.
    GameObject& blossom = at(s, "Blossom", t.position + Vec3{0, (t.kind == TreeKind::Palm ? 4.6f : 3.4f) * t.scale, 0}, &tree);
    blossom.transform().setLocalScale(Vec3::one() * t.scale);
    look(blossom, blossomMesh(t.kind));
    auto& z = tree.addComponent<zapniPrefab>();
    z.VzdalenyObjekt = whole;
    z.BlizkyObjekt = blossom;
}

void buildProp(Scene& s, const PropLayout& p, int i) {
    const Vec3 size = propSize(p);
    const bool flat = propIsFlat(p.kind);
    // Flat props lie 2 cm up, just above the highest road strip at 1.8 cm, and get no collider, so
    // they are walked over. The others stand on the ground by half their height.
    GameObject& prop = posed(s, std::string(toString(p.kind)) + std::to_string(i), p.pose, flat ? 0.02f : size.y / 2);
    look(prop, propMesh(p));
    if (!flat) box(prop, size);
}

void buildScoringProps(Scene& s, const LevelLayout& level) {
    // Numbering starts again for each kind, so names run Crate0, Fountain0, Barrel0.
    int n = 0;
    for (const PlacedThing& c : level.crates) {
        GameObject& crate = posed(s, "Crate" + std::to_string(n++), c.pose, 0.5f, nullptr, "wood");
        box(crate, {1, 1, 1});
        look(crate, crateMesh());
        // Only crates get a rigidbody and can be pushed about; fountains and barrels are fixed
        // colliders that react through their tags.
        crate.addComponent<Rigidbody>();
        crate.addComponent<AudioSource>().clip = synth::hit("wood", 3);
    }
    n = 0;
    for (const PlacedThing& f : level.fountains) {
        GameObject& fountain = posed(s, "Fountain" + std::to_string(n++), f.pose, 0.5f, nullptr, "voda");
        box(fountain, {2.6f, 1, 2.6f});
        look(fountain, fountainMesh());
        addFountainSpray(s, fountain);
        fountain.addComponent<AudioSource>().clip = synth::splash("splash");
    }
    n = 0;
    for (const PlacedThing& b : level.barrels) {
        GameObject& barrel = posed(s, "Barrel" + std::to_string(n++), b.pose, 0.5f, nullptr, "exploze");
        box(barrel, {0.9f, 1, 0.9f});
        look(barrel, barrelMesh());
        barrel.addComponent<AudioSource>().clip = synth::explosion("boom");
    }
}

// What townspeople wake near: a marker riding on every spider.
void markSpiders(Scene& s) {
    // Matches roots by species name, so a spider that is not yet built, or sits under a parent,
    // simply gets no marker.
    for (GameObject* root : s.roots())
        for (const char* species : kLevelSpeciesNames)
            if (root->name() == species) at(s, "Ninja", {}, root, "PlayerNinja").transform().setLocalPosition({});
}

void buildKillVolumes(Scene& s, const LevelLayout& level) {
    int n = 0;
    for (const KillVolume& k : level.killVolumes) {
        GameObject& o = at(s, "KillVolume" + std::to_string(n++), k.center);
        // A trigger, so things fall into it instead of landing on it, and the Destroy component on
        // the same object gets the contact.
        box(o, k.size, true);
        o.addComponent<Destroy>();
    }
}

// Steps of about this many objects each, so a loading screen moves.
template <class T, class F>
void inChunks(std::vector<SceneStep>& steps, LayoutPtr level, const std::vector<T> LevelLayout::*list, F build) {
    // A list of 95 items becomes three steps, for items 0 to 39, 40 to 79 and 80 to 94; an empty
    // list adds none.
    constexpr std::size_t kChunk = 40;
    const std::size_t count = ((*level).*list).size();
    for (std::size_t first = 0; first < count; first += kChunk)
        steps.push_back([level, list, build, first](Scene& s) {
            const auto& items = (*level).*list;
            // `i` counts through the whole list, not the chunk, so names, seeds and network ids
            // run on from one step to the next.
            for (std::size_t i = first; i < std::min(items.size(), first + kChunk); ++i)
                build(s, *level, items[i], static_cast<int>(i));
        });
}

}  // namespace

// The layout must not be null, since the list sizes are read while the steps are being made. Each
// step keeps a share of it, so it outlives the call.
std::vector<SceneStep> levelWorldSteps(LayoutPtr level) {
    std::vector<SceneStep> steps;
    steps.push_back([level](Scene& s) { buildGround(s, *level); });
    inChunks(steps, level, &LevelLayout::houses,
             [](Scene& s, const LevelLayout&, const HouseLot& h, int i) { buildHouse(s, h, i); });
    // buildCar is passed directly because it needs the layout to look up its road; the other
    // builders are wrapped to drop that argument.
    inChunks(steps, level, &LevelLayout::cars, buildCar);
    inChunks(steps, level, &LevelLayout::townspeople,
             [](Scene& s, const LevelLayout&, const TownspersonLayout& t, int i) { buildTownsperson(s, t, i); });
    inChunks(steps, level, &LevelLayout::trees,
             [](Scene& s, const LevelLayout&, const TreeLayout& t, int i) { buildTree(s, t, i); });
    inChunks(steps, level, &LevelLayout::props,
             [](Scene& s, const LevelLayout&, const PropLayout& p, int i) { buildProp(s, p, i); });
    steps.push_back([level](Scene& s) {
        // The shop is optional, and a layout without one just skips it. These lists are not
        // chunked: all of them are built in this one step.
        if (level->shop) buildShop(s, *level->shop);
        buildScoringProps(s, *level);
        buildKillVolumes(s, *level);
        markSpiders(s);
    });
    return steps;
}

// The keys come from Loader::templateName on the effect paths, so code that asks the Loader for
// such a path finds these templates.
void registerLevelWorldTemplates(Engine& engine) {
    engine.templates().add(Loader::templateName(effects::kExplosionDefault), [](Scene& s) -> GameObject& {
        GameObject& o = s.createObject("ExplosionDefault");
        auto& fire = o.addComponent<ParticleEmitter>();
        fire.settings = explosionFire();
        // Burns as soon as a copy is made, unlike the car's blast, which is built with its fire
        // off.
        fire.setEmit(true);
        // The copy a collapse keeps as its template must not burn on for good.
        o.addComponent<BurstEffect>().seconds = 0.35f;
        o.addComponent<LingeringSmoke>().look = explosionSmoke();
        o.addComponent<AudioSource>();
        return o;
    });
    engine.templates().add(Loader::templateName(effects::kBuildingDestructionEmitter), [](Scene& s) -> GameObject& {
        GameObject& o = s.createObject("BuildingDestructionEmitter");
        auto& dust = o.addComponent<ParticleEmitter>();
        dust.settings = buildingDust();
        dust.setEmit(true);
        return o;
    });
}

}  // namespace st
