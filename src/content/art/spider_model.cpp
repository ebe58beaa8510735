/*
 * Builds jointed spiders out of simple shapes and moves their legs as they walk. A row of the
 * species table feeds the mesh builders, which paint the colours into the meshes; buildSpiderModel
 * then hangs those meshes on a tree of objects. The ragdoll re-poses the same tree, while
 * SpiderGait finds the parts again by name and child order. Those names and that order are
 * therefore a contract: change them in the builder and both the ragdoll and the gait must follow.
 * The gait needs its model set before start runs.
 */
#include "content/art/spider_model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/art/surfaces.h"
#include "core/kozaskript.h"
#include "platform/engine/engine.h"
#include "platform/media/mesh_builder.h"
#include "platform/media/mesh_renderer.h"

namespace st {

namespace {

// The value decides more than the drawing on the abdomen: Panels counts as the robot, Panels and
// Spots add pale eye cores, Cross and Bands put a band on the shins, and Chevrons changes the fang
// colour.
enum class Marking { Cross, Stripes, Chevrons, Bands, Skull, Panels, Spots, Hourglass };

// The four numbers are multipliers on the first species, where they are all 1. size scales the
// finished model as a whole, so the other three only change proportions within it.
struct Species {
    Color body;      // head and legs
    Color abdomen;
    Color marking;
    Color joints;    // knee joints and leg bands
    Color eyes;
    Marking pattern;
    Surface skin;    // fur, metal, or none for a glossy shell
    float size;      // overall, 1 for the first species
    float abdomenSize;
    float legLength;
    float legThickness;
    bool bigEyes;    // a jumping spider's headlamps
};

// In the menu's species order.
const Species kSpecies[8] = {
    // A garden spider: brown with a pale cross, banded legs.
    {{0.45f, 0.3f, 0.17f, 1}, {0.62f, 0.44f, 0.25f, 1}, {0.97f, 0.92f, 0.78f, 1}, {0.9f, 0.8f, 0.6f, 1},
     {0.1f, 0.08f, 0.06f, 1}, Marking::Cross, kFur, 1.0f, 1.0f, 1.0f, 1.0f, false},
    // A jumping spider: black and fuzzy with white chevrons, short legs, big front eyes.
    {{0.12f, 0.12f, 0.14f, 1}, {0.16f, 0.15f, 0.17f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.95f, 0.95f, 0.95f, 1},
     {0.1f, 0.25f, 0.2f, 1}, Marking::Chevrons, kFur, 0.9f, 0.85f, 0.8f, 1.3f, true},
    // A green lynx spider: slender and bright green with yellow stripes.
    {{0.35f, 0.7f, 0.25f, 1}, {0.42f, 0.78f, 0.3f, 1}, {0.95f, 0.88f, 0.25f, 1}, {0.12f, 0.2f, 0.1f, 1},
     {0.6f, 0.1f, 0.05f, 1}, Marking::Stripes, kNoSurface, 1.0f, 0.9f, 1.25f, 0.8f, false},
    // A tarantula: big, hairy, dark brown with orange knees.
    {{0.28f, 0.2f, 0.14f, 1}, {0.32f, 0.22f, 0.15f, 1}, {0.95f, 0.5f, 0.12f, 1}, {0.95f, 0.5f, 0.12f, 1},
     {0.05f, 0.05f, 0.05f, 1}, Marking::Bands, kFur, 1.35f, 1.2f, 1.0f, 1.6f, false},
    // The skull spider: black with a bone-white skull on its back, red eyes.
    {{0.1f, 0.1f, 0.1f, 1}, {0.13f, 0.12f, 0.12f, 1}, {0.92f, 0.9f, 0.82f, 1}, {0.92f, 0.9f, 0.82f, 1},
     {0.95f, 0.1f, 0.05f, 1}, Marking::Skull, kNoSurface, 1.1f, 1.15f, 1.05f, 1.1f, false},
    // The robot spider: steel panels, yellow stripes, glowing blue eyes.
    {{0.55f, 0.58f, 0.62f, 1}, {0.62f, 0.65f, 0.7f, 1}, {0.95f, 0.8f, 0.1f, 1}, {0.2f, 0.22f, 0.25f, 1},
     {0.2f, 0.8f, 1.0f, 1}, Marking::Panels, kMetal, 1.15f, 1.0f, 1.05f, 1.3f, false},
    // The fantasy spider: violet with glowing cyan spots and crystal spikes.
    {{0.4f, 0.2f, 0.55f, 1}, {0.5f, 0.25f, 0.7f, 1}, {0.3f, 0.95f, 0.95f, 1}, {0.3f, 0.95f, 0.95f, 1},
     {0.95f, 0.9f, 0.2f, 1}, Marking::Spots, kNoSurface, 1.2f, 1.1f, 1.1f, 1.1f, false},
    // The black widow: glossy black, long thin legs, the red hourglass.
    {{0.05f, 0.05f, 0.06f, 1}, {0.06f, 0.06f, 0.07f, 1}, {0.9f, 0.08f, 0.06f, 1}, {0.2f, 0.2f, 0.22f, 1},
     {0.6f, 0.05f, 0.05f, 1}, Marking::Hourglass, kNoSurface, 1.25f, 1.3f, 1.3f, 0.8f, false},
};

constexpr float kBodyHeight = 0.55f;  // the body's pivot above the ground
// Degrees each pair of legs is turned away from straight sideways, front pair first: 50 points
// well forward, -45 backward.
constexpr float kFan[4] = {50, 18, -15, -45};
constexpr float kPairLength[4] = {1.1f, 0.95f, 0.9f, 1.05f};
// Height of the knee above the hip. The shin's drop is worked out from this and kBodyHeight, so
// changing either one still leaves the feet at height 0.
constexpr float kKneeRise = 0.36f;

// C++ keeps the sign of a remainder, so 8 is added and the remainder taken again: -1 gives -1,
// then 7, the last species.
const Species& speciesAt(int index) { return kSpecies[((index % 8) + 8) % 8]; }

// The height of the abdomen's top surface above its centre at (x, z) from it.
float domeHeight(Vec3 r, float x, float z) {
    // Solves the ellipsoid equation for its height. Halfway along z with x at 0, k is 0.75 and the
    // result is 0.87 of r.y. Beyond the outline k turns negative, and 0 is returned instead of the
    // root of a negative number.
    float k = 1 - (x * x) / (r.x * r.x) - (z * z) / (r.z * r.z);
    return k > 0 ? r.y * std::sqrt(k) : 0;
}

// A flat dab of colour lying on the abdomen at (x, z) from its centre.
void dab(MeshBuilder& b, Vec3 centre, Vec3 r, float x, float z, Vec3 size) {
    // Sinking the dab by 0.3 of its own height buries its underside, so no gap shows where the
    // abdomen curves away beneath it.
    b.sphere(centre + Vec3{x, domeHeight(r, x, z) - size.y * 0.3f, z}, size, 4, 6);
}

// The centre and radii must be those of the abdomen's sphere, or the marks float above it or
// vanish inside. The builder's paint is left changed, so the caller has to paint again before
// adding the next part.
void marking(MeshBuilder& b, const Species& sp, Vec3 c, Vec3 r) {
    b.paint(sp.marking);
    switch (sp.pattern) {
        case Marking::Cross:
            for (int k = -3; k <= 3; ++k) dab(b, c, r, 0, k * r.z * 0.18f, {0.07f, 0.04f, 0.09f});
            // The middle dab is left out because the long bar already covers it.
            for (int k = -2; k <= 2; ++k)
                if (k != 0) dab(b, c, r, k * r.x * 0.2f, r.z * 0.15f, {0.08f, 0.04f, 0.06f});
            break;
        case Marking::Stripes:
            for (float x : {-0.35f, 0.0f, 0.35f})
                for (int k = -3; k <= 3; ++k) dab(b, c, r, x * r.x, k * r.z * 0.2f, {0.05f, 0.03f, 0.1f});
            break;
        case Marking::Chevrons:
            // The further a dab is from the middle, the further back it sits, by 0.06 of the
            // length per step, so each row bends into a V with its point towards the head.
            for (int row = 0; row < 3; ++row)
                for (int k = -2; k <= 2; ++k)
                    dab(b, c, r, k * r.x * 0.18f, (0.35f - row * 0.3f - std::abs(k) * 0.06f) * r.z,
                        {0.06f, 0.03f, 0.05f});
            break;
        case Marking::Bands:
            for (int row = 0; row < 4; ++row)
                for (int k = -3; k <= 3; ++k)
                    dab(b, c, r, k * r.x * 0.14f, (0.45f - row * 0.28f) * r.z, {0.06f, 0.03f, 0.05f});
            break;
        case Marking::Skull: {
            dab(b, c, r, 0, r.z * 0.1f, {r.x * 0.55f, 0.06f, r.z * 0.42f});  // the cranium
            dab(b, c, r, 0, -r.z * 0.28f, {r.x * 0.3f, 0.05f, r.z * 0.2f});  // the jaw
            // Repainting dark here makes the dabs that follow read as holes in the pale bone, so
            // the cranium and jaw have to come first.
            b.paint({0.05f, 0.05f, 0.05f, 1});
            for (float x : {-0.2f, 0.2f}) dab(b, c, r, x * r.x, r.z * 0.12f, {0.08f, 0.08f, 0.08f});
            dab(b, c, r, 0, -r.z * 0.08f, {0.04f, 0.07f, 0.04f});
            break;
        }
        case Marking::Panels:
            for (float z : {-0.3f, 0.05f, 0.4f}) {
                // The push moves the origin onto the surface, so the box is given around zero.
                // Each push needs its pop, or later parts of the body would be shifted too.
                b.push(c + Vec3{0, domeHeight(r, 0, z * r.z) - 0.02f, z * r.z});
                b.box({}, {r.x * 1.1f, 0.05f, 0.08f});
                b.pop();
            }
            break;
        case Marking::Spots:
            for (int k = 0; k < 7; ++k) {
                // x and z follow the angle at different rates, which scatters the seven spots
                // instead of setting them on a ring.
                float a = k * 0.9f;
                dab(b, c, r, std::cos(a) * r.x * 0.5f, std::sin(a * 1.3f) * r.z * 0.55f, {0.07f, 0.05f, 0.07f});
            }
            b.paint({0.55f, 0.95f, 1.0f, 1});
            for (int k = 0; k < 5; ++k) {
                // The spikes run across from -0.5 to 0.5 of the half width, and the odd ones stand
                // further forward, making a zigzag.
                float x = (k - 2) * r.x * 0.25f, z = -r.z * 0.15f + (k % 2) * r.z * 0.3f;
                b.cone(c + Vec3{x, domeHeight(r, x, z) - 0.04f, z}, 0.06f, 0.28f, 5);
            }
            break;
        case Marking::Hourglass:
            // The triangles are flat while the abdomen is curved, so they are placed just above
            // its highest point, where no part of the dome can poke through.
            b.push(c + Vec3{0, domeHeight(r, 0, 0) + 0.005f, 0});
            b.triangle({-0.14f, 0, 0.24f}, {0.14f, 0, 0.24f}, {0, 0, 0.02f}, {0, 1, 0});
            b.triangle({-0.14f, 0, -0.22f}, {0.14f, 0, -0.22f}, {0, 0, -0.02f}, {0, 1, 0});
            b.pop();
            break;
    }
}

MeshPtr bodyMesh(const Species& sp) {
    MeshBuilder b;
    const bool robot = sp.pattern == Marking::Panels;
    // The head and thorax.
    b.paint(sp.body, sp.skin);
    Vec3 head{0, 0, 0.28f}, headR{0.33f, 0.24f, 0.4f};
    b.sphere(head, headR, 6, 10, robot);
    // The abdomen, behind and a little higher.
    Vec3 abd{0, 0.12f, -0.52f - 0.3f * (sp.abdomenSize - 1)};
    // A larger abdomen also has its centre moved back, so most of the growth goes behind. At 1.3
    // the rear end moves back by 0.27 but the front comes forward only 0.09, which keeps it from
    // swallowing the head.
    Vec3 abdR = Vec3{0.48f, 0.4f, 0.6f} * sp.abdomenSize;
    b.paint(sp.abdomen, sp.skin);
    b.sphere(abd, abdR, 7, 12, robot);
    marking(b, sp, abd, abdR);
    // Eyes: two big in front, four small above.
    b.paint(sp.eyes);
    const float big = sp.bigEyes ? 0.11f : 0.065f;
    for (float x : {-0.1f, 0.1f}) b.sphere(head + Vec3{x, 0.09f, headR.z - 0.03f}, {big, big, big}, 4, 6);
    for (float x : {-0.17f, -0.06f, 0.06f, 0.17f})
        b.sphere(head + Vec3{x, 0.19f, headR.z - 0.12f}, {0.04f, 0.04f, 0.04f}, 3, 5);
    if (robot || sp.pattern == Marking::Spots) {
        // Glowing eyes get a pale core.
        b.paint({1, 1, 1, 1});
        // The core is centred in front of the eye's own centre, so it sticks out through the
        // surface rather than hiding inside.
        for (float x : {-0.1f, 0.1f}) b.sphere(head + Vec3{x, 0.1f, headR.z + big * 0.5f}, Vec3{1, 1, 1} * big * 0.45f, 3, 5);
    }
    // Fangs under the eyes.
    b.paint(sp.pattern == Marking::Chevrons ? Color{0.2f, 0.6f, 0.45f, 1} : sp.joints);
    for (float x : {-0.08f, 0.08f}) b.rod(head + Vec3{x, -0.06f, headR.z - 0.05f}, head + Vec3{x * 0.7f, -0.24f, headR.z + 0.05f}, 0.045f, 5);
    return b.build("SpiderBody");
}

// Runs along +x from the hip at the origin up to the knee. The builder places the shin object at
// the same knee point, so both must use the same reach. The ball there is wider than the rod and
// hides the joint while the shin turns.
MeshPtr thighMesh(const Species& sp, float reach) {
    MeshBuilder b;
    b.paint(sp.body, sp.skin == kMetal ? kMetal : sp.skin);
    const float r = 0.062f * sp.legThickness;
    b.rod({}, {reach, kKneeRise, 0}, r, 6);
    b.paint(sp.joints);
    b.sphere({reach, kKneeRise, 0}, Vec3{1, 1, 1} * (r * 1.45f), 4, 6);
    return b.build("SpiderThigh");
}

// Starts at the knee, so turning the shin object bends the leg there. drop is how far the foot
// lies below the knee.
MeshPtr shinMesh(const Species& sp, float reach, float drop) {
    MeshBuilder b;
    const float r = 0.052f * sp.legThickness;
    b.paint(sp.body, sp.skin == kMetal ? kMetal : sp.skin);
    Vec3 mid{reach * 0.45f, -drop * 0.35f, 0}, foot{reach, -drop, 0};
    b.rod({}, mid, r, 6);
    b.rod(mid, foot, r * 0.8f, 6);
    if (sp.pattern == Marking::Cross || sp.pattern == Marking::Bands) {
        // A pale band round the middle of the shin.
        b.paint(sp.joints);
        // Both ends are multiples of mid, so the band lies along the upper rod and runs a little
        // past the bend. It is 1.12 times as thick as the rod, which keeps it visible outside it.
        b.rod(mid * 0.8f, mid * 1.1f, r * 1.12f, 6);
    }
    return b.build("SpiderShin");
}

}  // namespace

float spiderScale(int index) { return speciesAt(index).size; }

GameObject& buildSpiderModel(Scene& s, GameObject& parent, int index, float ground) {
    const Species& sp = speciesAt(index);
    GameObject& model = s.createObject("Model", &parent);
    // The scale below acts on the children, not on this offset, so ground is a distance in the
    // parent's units whatever the size of the species.
    model.transform().setLocalPosition({0, -ground, 0});
    model.transform().setLocalScale(Vec3::one() * sp.size);
    GameObject& body = s.createObject("Body", &model);
    body.transform().setLocalPosition({0, kBodyHeight, 0});
    body.addComponent<MeshRenderer>(bodyMesh(sp), Material{});
    for (int i = 0; i < 8; ++i) {
        // Legs 0 to 3 are the left side from front to back, 4 to 7 the right. SpiderGait derives
        // the pair from this order.
        const int side = i < 4 ? -1 : 1, pair = i % 4;
        const float length = kPairLength[pair] * sp.legLength;
        const float reach = 0.5f * length, footReach = 0.62f * length;
        GameObject& hip = s.createObject("Leg" + std::to_string(i), &model);
        hip.transform().setLocalPosition({side * 0.25f, kBodyHeight, 0.5f - pair * 0.17f});
        // Leg meshes point along +x, so left legs are turned half round. Adding the fan angle
        // there and subtracting it on the right makes the two sides mirror images.
        hip.transform().setLocalRotation(Quat::euler(0, side > 0 ? -kFan[pair] : 180 + kFan[pair], 0));
        hip.addComponent<MeshRenderer>(thighMesh(sp, reach), Material{});
        GameObject& shin = s.createObject("Shin", &hip);
        shin.transform().setLocalPosition({reach, kKneeRise, 0});
        // The hip is at 0.55 and the knee 0.36 higher, so a drop of 0.91 brings the foot back to
        // height 0 in the model.
        shin.addComponent<MeshRenderer>(shinMesh(sp, footReach, kBodyHeight + kKneeRise), Material{});
    }
    return model;
}

GameObject& buildSpiderRagdoll(Scene& s, GameObject& parent, int index) {
    GameObject& flipped = s.createObject("OnItsBack", &parent);
    flipped.transform().setLocalRotation(Quat::euler(0, 0, 180));
    // After the half turn the model hangs below this object, so it is raised by one unit times the
    // size. The body's pivot, 0.55 up in the model, ends 0.45 times the size above the parent.
    flipped.transform().setLocalPosition({0, 1.0f * spiderScale(index), 0});
    GameObject& model = buildSpiderModel(s, flipped, index, 0);
    for (int i = 0; i < model.transform().childCount(); ++i) {
        Transform& leg = *model.transform().child(i);
        // Matches names that begin with "Leg", which skips the body.
        if (leg.gameObject().name().rfind("Leg", 0) != 0) continue;
        // Legs drawn in over the belly, shins folded.
        leg.setLocalRotation(leg.localRotation() * Quat::euler(0, 0, 55));
        if (leg.childCount() > 0) leg.child(0)->setLocalRotation(Quat::euler(0, 0, -75));
    }
    return flipped;
}

// Records the pose the model was built in; lateUpdate turns every part relative to that rest pose,
// so errors cannot pile up over frames. Without a model there are no legs to move, but speed and
// attack are still tracked.
void SpiderGait::start() {
    creature_ = gameObject().getComponent<kozaskript>();
    // Without this the first frame would measure a jump from the origin and report a huge speed.
    last_ = transform().position();
    if (!model) return;
    Transform& m = model->transform();
    for (int i = 0; i < m.childCount(); ++i) {
        GameObject& part = m.child(i)->gameObject();
        if (part.name() == "Body") {
            body_ = &part;
            bodyRest_ = part.transform().localRotation();
            bodyRestPosition_ = part.transform().localPosition();
        }
        if (part.name().rfind("Leg", 0) != 0 || part.transform().childCount() == 0) continue;
        Leg leg;
        leg.hip = &part;
        leg.shin = &part.transform().child(0)->gameObject();
        leg.hipRest = part.transform().localRotation();
        leg.shinRest = leg.shin->transform().localRotation();
        leg.side = part.transform().localPosition().x > 0 ? 1 : -1;
        // Counts the legs accepted so far, so the pairs are right only while the children come in
        // the order Leg0 to Leg7.
        leg.pair = static_cast<int>(legs_.size()) % 4;
        legs_.push_back(leg);
    }
}

void SpiderGait::lateUpdate() {
    const float dt = engine().time().deltaTime;
    const Vec3 now = transform().position();
    // A frame with no elapsed time is skipped, as the speed divides by it. Height is dropped from
    // the movement, so falling or jumping does not make the legs run.
    if (dt > 0) {
        Vec3 moved = now - last_;
        moved.y = 0;
        // Smoothed, so one jerky frame does not make the legs stutter.
        speed_ += (moved.length() / dt - speed_) * std::min(1.0f, dt * 8);
    }
    last_ = now;
    attacking_ = creature_ && creature_->attackk;
    // Moves a share of the remaining way towards 1 or 0 each frame. The cap at 1 stops a long
    // frame from overshooting.
    rear_ += ((attacking_ ? 1.0f : 0.0f) - rear_) * std::min(1.0f, dt * 10);
    const float size = model ? model->transform().localScale().x : 1;
    // One turn of the phase is one step cycle. At speed 1.8, stride 0.9 and size 1 that is two
    // cycles a second; a larger spider steps more slowly at the same speed. stride must not be 0.
    phase_ = std::fmod(phase_ + speed_ / (stride * size) * dt * 6.2831853f, 6.2831853f);
    breath_ = std::fmod(breath_ + dt * 1.5f, 6.2831853f);
    // Degrees of swing: 3 for each unit of speed, reaching the cap of 24 at speed 8. At a
    // standstill it is 0, so the legs rest whatever the phase.
    const float swing = std::min(24.0f, speed_ * 3.0f);

    for (Leg& leg : legs_) {
        if (!leg.hip || !leg.shin) continue;
        // Splits the legs into two groups of four, half a cycle apart: left pairs 0 and 2 with
        // right pairs 1 and 3, and the rest. Neighbours on a side, and the two legs of a pair,
        // thus alternate.
        const float group = ((leg.pair + (leg.side > 0 ? 1 : 0)) % 2) ? 3.14159265f : 0.0f;
        const float p = phase_ + group;
        // Left legs point the opposite way, so the same turn would carry them the other way along
        // the body; the side's sign evens this out.
        float yaw = std::sin(p) * swing * static_cast<float>(leg.side);
        // Only the positive half of the cosine lifts, so a foot is up for half of each cycle and
        // down for the other half.
        float lift = std::max(0.0f, std::cos(p)) * swing * 1.1f;
        // The attack: front legs up high, the next pair half way.
        const float raise = leg.pair == 0 ? 60.0f : (leg.pair == 1 ? 22.0f : 0.0f);
        lift += raise * rear_;
        // The front two pairs stop swinging as the spider rears, while the back two go on
        // stepping.
        yaw *= 1 - rear_ * (leg.pair < 2 ? 1.0f : 0.0f);
        leg.hip->transform().setLocalRotation(leg.hipRest * Quat::euler(0, yaw, lift));
        // Bending the shin back by 0.6 of the lift leaves it tilted by only 0.4, so the knee
        // visibly folds.
        leg.shin->transform().setLocalRotation(leg.shinRest * Quat::euler(0, 0, -lift * 0.6f));
    }
    if (body_) {
        const float breathe = 0.015f * std::sin(breath_) * (speed_ < 0.5f ? 1.0f : 0.0f);
        // The legs are siblings of the body, not its children, so rearing and breathing leave the
        // hips where they are.
        body_->transform().setLocalRotation(bodyRest_ * Quat::euler(-14 * rear_, 0, 0));
        body_->transform().setLocalPosition(bodyRestPosition_ + Vec3{0, 0.12f * rear_ + breathe, 0});
    }
}

}  // namespace st
