#include "content/playground_objects.h"

#include <string>

#include "content/level_layout.h"
#include "platform/engine/scene.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace st {

namespace {

constexpr Color kSand{0.93f, 0.84f, 0.55f, 1};
constexpr Color kWood{0.6f, 0.42f, 0.25f, 1};
constexpr Color kSlide{0.2f, 0.55f, 0.9f, 1};
constexpr Color kCarousel{0.9f, 0.25f, 0.3f, 1};
constexpr Color kMat{0.15f, 0.15f, 0.2f, 1};
constexpr Color kGnomeCoat{0.2f, 0.4f, 0.8f, 1};
constexpr Color kGnomeHat{0.85f, 0.1f, 0.1f, 1};
constexpr Color kSnack{0.95f, 0.65f, 0.2f, 1};
constexpr Color kPad{0.6f, 0.2f, 0.85f, 1};
constexpr Color kBowl{0.8f, 0.15f, 0.2f, 1};
constexpr Color kBall{1.0f, 0.85f, 0.1f, 1};

// A named, tagged object at the pose with a trigger volume of `volume`
// standing on the ground.
GameObject& rewardPlace(Scene& s, const std::string& name, const std::string& tag, const Pose& p, Vec3 volume) {
    GameObject& o = s.createObject(name);
    o.setTag(tag);
    o.transform().setPosition(p.position);
    o.transform().setRotation(Quat::euler(0, p.yaw, 0));
    auto& trigger = o.addComponent<BoxCollider>();
    trigger.setSize(volume);
    trigger.setCenter({0, volume.y / 2, 0});
    trigger.setTrigger(true);
    return o;
}

// A visible block of the object, `size` big, standing at `offset` from its foot.
void part(Scene& s, GameObject& parent, const std::string& name, Vec3 size, Color look, Vec3 offset = {}) {
    GameObject& o = s.createObject(name, &parent);
    o.transform().setLocalPosition(offset + Vec3{0, size.y / 2, 0});
    o.addComponent<MeshRenderer>(Mesh::makeBox(size), Material{look, "", false});
}

void buildSandpit(Scene& s, const std::string& name, const Pose& p) {
    GameObject& pit = rewardPlace(s, name, "Untagged", p, {4, 1, 4});
    part(s, pit, "Sand", {4, 0.2f, 4}, kSand);
    part(s, pit, "Rim", {4.4f, 0.1f, 0.3f}, kWood, {0, 0.2f, 2.05f});
    part(s, pit, "RimBack", {4.4f, 0.1f, 0.3f}, kWood, {0, 0.2f, -2.05f});
}

void buildSlide(Scene& s, int number, const Pose& p) {
    GameObject& slide = rewardPlace(s, "trigger_skluzavka" + std::to_string(number), "Untagged", p, {2, 2.5f, 4});
    part(s, slide, "Ladder", {1, 2.4f, 0.3f}, kWood, {0, 0, -1.8f});
    GameObject& chute = s.createObject("Chute", &slide);
    chute.transform().setLocalPosition({0, 1.2f, 0.2f});
    chute.transform().setLocalEulerAngles({35, 0, 0});
    chute.addComponent<MeshRenderer>(Mesh::makeBox({1, 0.1f, 4}), Material{kSlide, "", false});
}

void buildCarousel(Scene& s, const Pose& p) {
    GameObject& c = rewardPlace(s, "kolotoc", "Untagged", p, {4, 1.5f, 4});
    part(s, c, "Disc", {3.6f, 0.25f, 3.6f}, kCarousel);
    part(s, c, "Pole", {0.2f, 1.4f, 0.2f}, kWood);
}

void buildTrampoline(Scene& s, const Pose& p) {
    GameObject& t = rewardPlace(s, "trampolina", "Untagged", p, {3, 1.2f, 3});
    part(s, t, "Mat", {3, 0.5f, 3}, kMat);
}

void buildGnome(Scene& s, int n, const Pose& p) {
    GameObject& g = rewardPlace(s, "Gnome" + std::to_string(n), "gnome", p, {1, 1.2f, 1});
    part(s, g, "Coat", {0.5f, 0.6f, 0.5f}, kGnomeCoat);
    part(s, g, "Hat", {0.3f, 0.45f, 0.3f}, kGnomeHat, {0, 0.6f, 0});
}

void buildSnack(Scene& s, int n, const Pose& p) {
    GameObject& item = rewardPlace(s, "multiItem" + std::to_string(n), "multiItem", p, {1, 1.2f, 1});
    part(s, item, "Snack", {0.4f, 0.4f, 0.4f}, kSnack, {0, 0.4f, 0});
}

void buildTeleport(Scene& s, int n, const Pose& p) {
    GameObject& pad = rewardPlace(s, "Teleport" + std::to_string(n), "teleport", p, {2, 1, 2});
    part(s, pad, "Pad", {2, 0.1f, 2}, kPad);
}

void buildBall(Scene& s, const Pose& p) {
    constexpr float radius = 0.6f;
    GameObject& ball = s.createObject("Ball");
    ball.setTag("Ball");
    ball.transform().setPosition(p.position + Vec3{0, radius, 0});
    // A unit sphere scaled to the ball, its collider with it.
    ball.transform().setLocalScale({2 * radius, 2 * radius, 2 * radius});
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    ball.addComponent<Rigidbody>().setMass(2);
    addPrimitive(ball, PrimitiveShape::Sphere, kBall);
}

// Where a starving spider eats; it is also where teleports send it.
void buildFoodBowl(Scene& s, const Pose& p) {
    GameObject& bowl = s.createObject("FoodBowl");
    bowl.setTag("Respawn");
    bowl.transform().setPosition(p.position);
    bowl.transform().setRotation(Quat::euler(0, p.yaw, 0));
    part(s, bowl, "Bowl", {1.2f, 0.35f, 1.2f}, kBowl);
}

}  // namespace

void buildPlayground(Scene& s, const LevelLayout& level) {
    const PlaygroundLayout& g = level.playground;
    if (g.ball) buildBall(s, *g.ball);
    if (g.pisk1) buildSandpit(s, "Pisk1", *g.pisk1);
    if (g.pisk2) buildSandpit(s, "Pisk2", *g.pisk2);
    for (std::size_t i = 0; i < g.slides.size() && i < 4; ++i) buildSlide(s, static_cast<int>(i) + 1, g.slides[i]);
    if (g.kolotoc) buildCarousel(s, *g.kolotoc);
    if (g.trampolina) buildTrampoline(s, *g.trampolina);
    for (std::size_t i = 0; i < g.gnomes.size(); ++i) buildGnome(s, static_cast<int>(i), g.gnomes[i]);
    for (std::size_t i = 0; i < g.multiItems.size(); ++i) buildSnack(s, static_cast<int>(i), g.multiItems[i]);
    for (std::size_t i = 0; i < g.teleports.size(); ++i) buildTeleport(s, static_cast<int>(i), g.teleports[i]);
    buildFoodBowl(s, g.foodBowl);
}

}  // namespace st
