#include "content/species_display_model.h"

#include <cmath>
#include <string>

#include "platform/engine/scene.h"
#include "platform/media/mesh_renderer.h"

namespace st {

namespace {

struct SpeciesColours {
    Color body;
    Color accent;  // the marking on the abdomen and the leg joints
};

// Colour variants of one shape, in the menu's species order.
constexpr SpeciesColours kColours[8] = {
    {{0.50f, 0.32f, 0.18f, 1}, {0.93f, 0.86f, 0.66f, 1}},  // a brown garden spider with a pale cross
    {{0.13f, 0.13f, 0.22f, 1}, {0.42f, 0.36f, 0.90f, 1}},  // blue-black with violet
    {{0.12f, 0.10f, 0.10f, 1}, {0.96f, 0.45f, 0.10f, 1}},  // black with orange knees
    {{0.38f, 0.30f, 0.23f, 1}, {0.80f, 0.66f, 0.46f, 1}},  // a hairy brown tarantula
    {{0.86f, 0.83f, 0.76f, 1}, {0.10f, 0.10f, 0.10f, 1}},  // bone with black marks
    {{0.60f, 0.63f, 0.69f, 1}, {0.20f, 0.86f, 0.96f, 1}},  // steel with glowing cyan
    {{0.30f, 0.74f, 0.22f, 1}, {0.62f, 0.20f, 0.72f, 1}},  // poison green and purple
    {{0.06f, 0.06f, 0.07f, 1}, {0.88f, 0.08f, 0.08f, 1}},  // black with the red hourglass
};

constexpr Color kEye{0.9f, 0.1f, 0.1f, 1};

GameObject& part(Scene& s, const std::string& name, GameObject& parent, PrimitiveShape shape, Color colour,
                 Vec3 localPos, Vec3 localScale, Quat localRot = {}) {
    GameObject& o = s.createObject(name, &parent);
    o.transform().setLocalPosition(localPos);
    o.transform().setLocalRotation(localRot);
    o.transform().setLocalScale(localScale);
    addPrimitive(o, shape, colour);
    return o;
}

// A limb piece from `a` to `b`: a thin box along the line between them.
void segment(Scene& s, const std::string& name, GameObject& parent, Color colour, Vec3 a, Vec3 b, float thickness) {
    const Vec3 along = b - a;
    part(s, name, parent, PrimitiveShape::Box, colour, (a + b) * 0.5f, {thickness, thickness, along.length()},
         Quat::lookRotation(along));
}

// One leg: up from the body to the knee, then down and out to the ground.
void leg(Scene& s, GameObject& model, int i, const SpeciesColours& c) {
    const float side = i < 4 ? -1.0f : 1.0f;
    const float spread = (55.0f - 33.0f * static_cast<float>(i % 4)) * kDegToRad;  // front to back
    const Vec3 out{side * std::cos(spread), 0, std::sin(spread)};
    const Vec3 hip = Vec3{side * 0.2f, 0.62f, 0.3f} + out * 0.1f;
    const Vec3 knee = hip + out * 0.6f + Vec3{0, 0.42f, 0};
    const Vec3 foot = Vec3{hip.x, 0.02f, hip.z} + out * 1.25f;
    GameObject& leg = s.createObject("Leg" + std::to_string(i), &model);
    segment(s, "Upper", leg, c.body, hip, knee, 0.1f);
    part(s, "Knee", leg, PrimitiveShape::Sphere, c.accent, knee, {0.15f, 0.15f, 0.15f});
    segment(s, "Lower", leg, c.body, knee, foot, 0.08f);
}

}  // namespace

GameObject& makeSpeciesDisplayModel(Scene& scene, int index, GameObject& parent) {
    const SpeciesColours& c = kColours[index % 8];
    GameObject& model = scene.createObject("Species" + std::to_string(index), &parent);
    model.setActive(false);
    part(scene, "Abdomen", model, PrimitiveShape::Sphere, c.body, {0, 0.7f, -0.45f}, {1.0f, 0.8f, 1.2f});
    part(scene, "Marking", model, PrimitiveShape::Sphere, c.accent, {0, 1.02f, -0.5f}, {0.35f, 0.2f, 0.55f});
    part(scene, "Head", model, PrimitiveShape::Sphere, c.body, {0, 0.6f, 0.35f}, {0.65f, 0.5f, 0.7f});
    for (float x : {-0.1f, 0.1f})
        part(scene, "Eye", model, PrimitiveShape::Sphere, kEye, {x, 0.75f, 0.66f}, {0.1f, 0.1f, 0.1f});
    for (int i = 0; i < 8; ++i) leg(scene, model, i, c);
    return model;
}

}  // namespace st
