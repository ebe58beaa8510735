/*
 * Builds a person as a small tree of objects, a torso and four limbs under one figure root, and
 * swings the limbs from code instead of playing clips. A seed picks the colours, the colours go
 * into the meshes, and `part` hangs each mesh at its joint. The limb names are the link between
 * building and moving: the rig and the knocked-down pose both find limbs by comparing the names of
 * the figure's direct children, so renaming or nesting a limb stops it moving. Heights are
 * measured from the soles at y = 0, and the face looks along +z.
 */
#include "content/art/person_model.h"

#include <cmath>

#include "content/art/surfaces.h"
#include "platform/engine/engine.h"
#include "platform/kits/townsperson_agent.h"
#include "platform/media/mesh_builder.h"
#include "platform/media/mesh_renderer.h"

namespace st {

namespace {

constexpr float kHip = 0.92f, kShoulder = 1.42f;

struct Clothes {
    Color skin, hair, top, bottom, shoes;
};

// The same sex and seed give the same clothes on each call, since nothing but `h` feeds the picks.
// Each pick steps `h` on, so changing the order of the picks changes the look of existing seeds.
Clothes clothesFor(bool male, std::uint32_t seed) {
    const Color skins[] = {{0.98f, 0.82f, 0.68f}, {0.88f, 0.68f, 0.52f}, {0.66f, 0.46f, 0.32f}, {0.45f, 0.3f, 0.2f}};
    const Color hairs[] = {{0.2f, 0.14f, 0.1f}, {0.55f, 0.35f, 0.15f}, {0.9f, 0.78f, 0.45f}, {0.12f, 0.12f, 0.12f},
                           {0.7f, 0.7f, 0.7f}};
    const Color tops[] = {{0.85f, 0.2f, 0.2f}, {0.2f, 0.45f, 0.8f}, {0.95f, 0.8f, 0.2f}, {0.3f, 0.65f, 0.35f},
                          {0.95f, 0.95f, 0.95f}, {0.6f, 0.3f, 0.7f}, {0.95f, 0.5f, 0.65f}};
    const Color bottoms[] = {{0.2f, 0.25f, 0.45f}, {0.3f, 0.3f, 0.3f}, {0.55f, 0.45f, 0.3f}, {0.15f, 0.15f, 0.18f}};
    std::uint32_t h = seed * 2654435761u + (male ? 7u : 13u);
    // The list has to come in by reference: only then does `sizeof` see the whole array and give
    // its length.
    auto pick = [&h](auto& list) -> const Color& {
        h = h * 1664525u + 1013904223u;
        // The high bits choose the entry because the low bits of such a multiply-and-add generator
        // repeat after few steps.
        return list[(h >> 16) % (sizeof(list) / sizeof(list[0]))];
    };
    Clothes c;
    c.skin = pick(skins);
    c.hair = pick(hairs);
    c.top = pick(tops);
    c.bottom = pick(bottoms);
    c.shoes = {0.2f, 0.15f, 0.12f, 1};
    return c;
}

MeshPtr torsoMesh(bool male, const Clothes& c) {
    MeshBuilder b;
    // Hips and body.
    b.paint(c.bottom, kFabric);
    b.box({0, kHip, 0}, {0.38f, 0.16f, 0.24f});
    b.paint(c.top, kFabric);
    if (male) {
        // Both bodies end at the same height, just above the shoulder joint: here 0.92 + 0.56 =
        // 1.48, and for the woman 1.02 + 0.46 = 1.48. Keep them equal, as neck and arms are placed
        // alike for both.
        b.frustum({0, kHip, 0}, 0.2f, 0.24f, kShoulder - kHip + 0.06f, 8);
    } else {
        b.frustum({0, kHip - 0.35f, 0}, 0.32f, 0.17f, 0.55f, 10);  // the skirt
        b.frustum({0, kHip + 0.1f, 0}, 0.17f, 0.21f, kShoulder - kHip - 0.04f, 8);
    }
    // Neck, head, hair, eyes and nose.
    b.paint(c.skin);
    b.cylinder({0, kShoulder, 0}, 0.06f, 0.12f, 6);
    b.sphere({0, kShoulder + 0.25f, 0}, {0.14f, 0.16f, 0.14f}, 8, 10);
    b.sphere({0, kShoulder + 0.24f, 0.13f}, {0.025f, 0.03f, 0.03f}, 3, 5);
    b.paint(c.hair);
    if (male)
        b.sphere({0, kShoulder + 0.31f, -0.01f}, {0.15f, 0.11f, 0.15f}, 6, 10);
    else {
        b.sphere({0, kShoulder + 0.3f, -0.02f}, {0.16f, 0.14f, 0.16f}, 6, 10);
        b.box({0, kShoulder + 0.12f, -0.1f}, {0.26f, 0.34f, 0.08f});
    }
    b.paint({0.1f, 0.1f, 0.12f, 1});
    for (float x : {-0.05f, 0.05f}) b.box({x, kShoulder + 0.28f, 0.135f}, {0.03f, 0.04f, 0.01f});
    return b.build("Torso");
}

// An arm or a leg hanging from its joint at the origin.
MeshPtr limbMesh(float length, float radius, Color upper, Color end, float endSize) {
    MeshBuilder b;
    b.paint(upper, kFabric);
    b.rod({0, 0, 0}, {0, -length, 0}, radius, 6);
    b.paint(end);
    // The end piece is pushed towards +z so that a shoe points forwards. For a leg the numbers
    // bring the sole to the ground: its centre is 0.84 + 0.033 below the hip and it reaches 0.05
    // further, about 0.92 in all, which is `kHip`.
    b.box({0, -length - endSize / 3, endSize / 3}, {radius * 2.2f, endSize, endSize * 1.6f});
    return b.build("Limb");
}

GameObject& part(Scene& s, const char* name, GameObject& parent, Vec3 at, MeshPtr mesh) {
    GameObject& o = s.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.addComponent<MeshRenderer>(std::move(mesh), Material{});
    return o;
}

}  // namespace

GameObject& buildPersonFigure(Scene& s, GameObject& parent, bool male, std::uint32_t seed, float feet) {
    const Clothes c = clothesFor(male, seed);
    GameObject& figure = s.createObject("Figure", &parent);
    figure.transform().setLocalPosition({0, -feet, 0});
    part(s, "Torso", figure, {}, torsoMesh(male, c));
    MeshPtr arm = limbMesh(0.58f, 0.055f, c.top, c.skin, 0.09f);
    part(s, "ArmL", figure, {-0.26f, kShoulder - 0.04f, 0}, arm);
    part(s, "ArmR", figure, {0.26f, kShoulder - 0.04f, 0}, arm);
    // A man's legs take the trouser colour, a woman's are bare below the skirt. A change of length
    // here must keep the sole at y = 0.
    MeshPtr leg = limbMesh(kHip - 0.08f, 0.075f, male ? c.bottom : c.skin, c.shoes, 0.1f);
    part(s, "LegL", figure, {-0.1f, kHip, 0}, leg);
    part(s, "LegR", figure, {0.1f, kHip, 0}, leg);
    return figure;
}

GameObject& buildKnockedDownPerson(Scene& s, bool male) {
    GameObject& root = s.createObject(male ? "KnockedDownMan" : "KnockedDownWoman");
    GameObject& lying = s.createObject("Lying", &root);
    // The tilt sits on an object between the root and the figure, so the root stays upright and
    // the stars beneath it still turn about the vertical.
    lying.transform().setLocalRotation(Quat::euler(-90, 0, 0));
    lying.transform().setLocalPosition({0, -0.75f, -0.9f});
    GameObject& figure = buildPersonFigure(s, lying, male, male ? 3 : 4, 0);
    // Arms flung out, legs apart.
    for (int i = 0; i < figure.transform().childCount(); ++i) {
        GameObject& limb = figure.transform().child(i)->gameObject();
        // Left and right use opposite signs so that both limbs move away from the body. The angles
        // stay as set, because no rig is added here to overwrite them.
        if (limb.name() == "ArmL") limb.transform().setLocalRotation(Quat::euler(0, 0, -70));
        if (limb.name() == "ArmR") limb.transform().setLocalRotation(Quat::euler(0, 0, 70));
        if (limb.name() == "LegL") limb.transform().setLocalRotation(Quat::euler(0, 0, -15));
        if (limb.name() == "LegR") limb.transform().setLocalRotation(Quat::euler(0, 0, 15));
    }
    GameObject& stars = s.createObject("Stars", &root);
    stars.transform().setLocalPosition({0, -0.35f, 0.75f});
    stars.addComponent<Spin>();
    MeshBuilder b;
    b.paint({1, 0.9f, 0.2f, 1});
    for (int k = 0; k < 4; ++k) {
        float a = k * 1.5708f;
        b.push({std::cos(a) * 0.35f, 0.0f, std::sin(a) * 0.35f}, Quat::euler(0, k * 45.0f, 0));
        b.hip({0, -0.06f, 0}, {0.16f, 0.06f, 0.16f}, 0);
        b.hip({0, 0.0f, 0}, {0.16f, 0.06f, 0.16f}, 0);
        b.pop();
    }
    stars.addComponent<MeshRenderer>(b.build("Stars"), Material{Color::white(), "", true});
    return root;
}

// Limbs are looked up once, so `figure` must be set before this runs; one set later would leave
// the limb references empty and `lateUpdate` would turn nothing.
void TownspersonRig::start() {
    agent_ = gameObject().getComponent<TownspersonAgent>();
    if (!figure) return;
    Transform& f = figure->transform();
    for (int i = 0; i < f.childCount(); ++i) {
        GameObject& limb = f.child(i)->gameObject();
        if (limb.name() == "ArmL") armL_ = &limb;
        if (limb.name() == "ArmR") armR_ = &limb;
        if (limb.name() == "LegL") legL_ = &limb;
        if (limb.name() == "LegR") legR_ = &limb;
    }
}

void TownspersonRig::lateUpdate() {
    if (!agent_ || !figure || !figure->activeInHierarchy()) return;
    const float dt = engine().time().deltaTime;
    const std::string& state = agent_->animationState();
    // Any state other than these two clips falls through to the slow, small idle sway.
    const bool running = state == agent_->fleeClip, walking = state == agent_->walkClip;
    // Steps a second and how far the limbs swing.
    const float rate = running ? 3.2f : (walking ? 1.8f : 0.5f);
    const float swing = running ? 55.0f : (walking ? 28.0f : 4.0f);
    // The phase is added up frame by frame, so a change of rate alters the speed without making
    // the limbs jump. Wrapping at a full turn keeps the float small and precise.
    phase_ = std::fmod(phase_ + dt * rate * 6.2831853f, 6.2831853f);
    const float a = std::sin(phase_) * swing;
    if (legL_) legL_->transform().setLocalRotation(Quat::euler(a, 0, 0));
    if (legR_) legR_->transform().setLocalRotation(Quat::euler(-a, 0, 0));
    // Arms go against the legs; a runner holds them bent forward.
    const float lift = running ? -25.0f : 0.0f;
    // Running, the arm swings between -44 - 25 = -69 and 44 - 25 = 19 degrees, so mostly in front.
    // Otherwise the 4 degrees about z hold it slightly off the body.
    if (armL_) armL_->transform().setLocalRotation(Quat::euler(-a * 0.8f + lift, 0, running ? 0 : -4));
    if (armR_) armR_->transform().setLocalRotation(Quat::euler(a * 0.8f + lift, 0, running ? 0 : 4));
}

void Spin::update() { transform().rotate({0, degreesPerSecond * engine().time().deltaTime, 0}); }

}  // namespace st
