/*
 * Turns the poses in a level's layout into scene objects with colliders and meshes. Control enters
 * through `buildPlayground`, which hands each pose to a small builder. Sandpits, slides, the
 * carousel, the trampoline, gnomes, snacks and teleports share one helper for name, tag, pose and
 * trigger volume, then get their mesh. The ball and the food bowl are put together by hand, the
 * ball as a physics body. No state is kept between calls, so a second call on the same scene runs
 * the builders again.
 */
#include "content/playground_objects.h"

#include <string>

#include "content/art/playground_models.h"
#include "content/level_layout.h"
#include "platform/engine/scene.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace st {

namespace {

// A named, tagged object at the pose with a trigger volume of `volume`
// standing on the ground.
GameObject& rewardPlace(Scene& s, const std::string& name, const std::string& tag, const Pose& p, Vec3 volume) {
    GameObject& o = s.createObject(name);
    o.setTag(tag);
    o.transform().setPosition(p.position);
    o.transform().setRotation(Quat::euler(0, p.yaw, 0));
    auto& trigger = o.addComponent<BoxCollider>();
    trigger.setSize(volume);
    // Lifts the box by half its height so that its underside is level with the object's origin: a
    // slide's 2.5 high volume is centred at 1.25 and spans 0 to 2.5.
    trigger.setCenter({0, volume.y / 2, 0});
    trigger.setTrigger(true);
    return o;
}

// The look of the object, standing on its foot.
void looks(GameObject& o, MeshPtr mesh) { o.addComponent<MeshRenderer>(std::move(mesh), Material{}); }

void buildSandpit(Scene& s, const std::string& name, const Pose& p) {
    GameObject& pit = rewardPlace(s, name, "Untagged", p, {4, 1, 4});
    looks(pit, sandpitMesh());
}

void buildSlide(Scene& s, int number, const Pose& p) {
    GameObject& slide = rewardPlace(s, "trigger_skluzavka" + std::to_string(number), "Untagged", p, {2, 2.5f, 4});
    looks(slide, slideMesh());
}

void buildCarousel(Scene& s, const Pose& p) {
    GameObject& c = rewardPlace(s, "kolotoc", "Untagged", p, {4, 1.5f, 4});
    looks(c, carouselMesh());
}

void buildTrampoline(Scene& s, const Pose& p) {
    GameObject& t = rewardPlace(s, "trampolina", "Untagged", p, {3, 1.2f, 3});
    looks(t, trampolineMesh());
}

void buildGnome(Scene& s, int n, const Pose& p) {
    GameObject& g = rewardPlace(s, "Gnome" + std::to_string(n), "gnome", p, {1, 1.2f, 1});
    // The mesh sits on a child so that its 1.4 scale leaves the trigger on the parent at 1 by 1.2
    // by 1.
    GameObject& figure = s.createObject("Figure", &g);
    figure.transform().setLocalScale({1.4f, 1.4f, 1.4f});
    looks(figure, gnomeMesh());
}

void buildSnack(Scene& s, int n, const Pose& p) {
    GameObject& item = rewardPlace(s, "multiItem" + std::to_string(n), "multiItem", p, {1, 1.2f, 1});
    looks(item, multiItemMesh());
}

void buildTeleport(Scene& s, int n, const Pose& p) {
    GameObject& pad = rewardPlace(s, "Teleport" + std::to_string(n), "teleport", p, {2, 1, 2});
    looks(pad, teleportMesh());
}

void buildBall(Scene& s, const Pose& p) {
    constexpr float radius = 0.6f;
    GameObject& ball = s.createObject("Ball");
    ball.setTag("Ball");
    // The pose marks the ground, so the centre goes one radius, 0.6, above it. The pose's yaw is
    // not used.
    ball.transform().setPosition(p.position + Vec3{0, radius, 0});
    // A unit sphere scaled to the ball, its collider with it.
    ball.transform().setLocalScale({2 * radius, 2 * radius, 2 * radius});
    // Local units: 0.5 under the scale of 1.2 gives 0.6, matching `radius`.
    ball.addComponent<SphereCollider>().setRadius(0.5f);
    ball.addComponent<Rigidbody>().setMass(2);
    GameObject& look = s.createObject("Look", &ball);
    // Half a unit down, scaled by 1.2, is 0.6, which puts the mesh's origin back at ground level.
    look.transform().setLocalPosition({0, -0.5f, 0});
    looks(look, ballMesh());
}

// Where a starving spider eats; it is also where teleports send it.
void buildFoodBowl(Scene& s, const Pose& p) {
    GameObject& bowl = s.createObject("FoodBowl");
    bowl.setTag("Respawn");
    bowl.transform().setPosition(p.position);
    bowl.transform().setRotation(Quat::euler(0, p.yaw, 0));
    looks(bowl, foodBowlMesh());
}

}  // namespace

void buildPlayground(Scene& s, const LevelLayout& level) {
    const PlaygroundLayout& g = level.playground;
    if (g.ball) buildBall(s, *g.ball);
    if (g.pisk1) buildSandpit(s, "Pisk1", *g.pisk1);
    if (g.pisk2) buildSandpit(s, "Pisk2", *g.pisk2);
    // Slide names count from 1 and stop at 4, so further entries are ignored. Gnomes, snacks and
    // teleports below count from 0 without a limit.
    for (std::size_t i = 0; i < g.slides.size() && i < 4; ++i) buildSlide(s, static_cast<int>(i) + 1, g.slides[i]);
    if (g.kolotoc) buildCarousel(s, *g.kolotoc);
    if (g.trampolina) buildTrampoline(s, *g.trampolina);
    for (std::size_t i = 0; i < g.gnomes.size(); ++i) buildGnome(s, static_cast<int>(i), g.gnomes[i]);
    for (std::size_t i = 0; i < g.multiItems.size(); ++i) buildSnack(s, static_cast<int>(i), g.multiItems[i]);
    for (std::size_t i = 0; i < g.teleports.size(); ++i) buildTeleport(s, static_cast<int>(i), g.teleports[i]);
    // Built unconditionally, unlike the optional pieces above.
    buildFoodBowl(s, g.foodBowl);
}

}  // namespace st
