/*
 * Gives objects a ground shadow and timed particle effects. addBlobShadow hangs a shared disc
 * under a parent, and BlobShadow then puts it back on the ground in each late update. For effects,
 * the settings functions supply a look, a ParticleSystem emits it, BurstEffect stops the emission,
 * and a separate timer removes the object once the particles have had time to fade.
 */
#include "content/art/shadows_and_effects.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/media/mesh_builder.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_emitter.h"
#include "platform/media/particle_system.h"
#include "world/Time_destroy.h"

namespace st {

namespace {

// A flat disc of radius 1 whose edge fades: an inner disc and a fainter ring.
MeshPtr shadowDisc() {
    // Built on the first call and shared by every shadow after that, so a shadow's size comes from
    // its transform and its darkness from its material.
    static const MeshPtr disc = [] {
        MeshBuilder b;
        b.paint({1, 1, 1, 1});
        b.cylinder({0, 0, 0}, 0.8f, 0.001f, 16, true);
        b.paint({1, 1, 1, 0.5f});
        b.frustum({0, 0.0005f, 0}, 1.0f, 0.8f, 0.0005f, 16, false);
        return MeshPtr(b.build("Shadow"));
    }();
    return disc;
}

}  // namespace

void BlobShadow::lateUpdate() {
    Transform* parent = transform().parent();
    if (!parent) return;
    const Vec3 p = parent->position();
    const float height = std::max(0.0f, p.y - ground);
    // k is 1 on the ground and falls towards 0 with height, so the scale runs from the radius
    // towards twice the radius: 10 units up, k is 0.4 and the disc 1.6 times as wide.
    const float k = 1 / (1 + height * 0.15f);
    transform().setPosition({p.x, ground + 0.03f, p.z});
    // Undoes the parent's turning, so the disc stays level when the parent tips.
    transform().setRotation(Quat::identity());
    transform().setLocalScale(Vec3{radius * (2 - k), 1, radius * (2 - k)});
}

GameObject& addBlobShadow(Scene& s, GameObject& parent, float height, float radius) {
    GameObject& shadow = s.createObject("Shadow", &parent);
    shadow.transform().setLocalPosition({0, -height + 0.03f, 0});
    shadow.transform().setLocalScale({radius, 1, radius});
    shadow.addComponent<MeshRenderer>(shadowDisc(), Material{Color{0, 0, 0, 0.32f}, "", true});
    auto& b = shadow.addComponent<BlobShadow>();
    b.radius = radius;
    // Worked out once, here, so the parent must already stand at its starting height; later ground
    // levels are not followed.
    b.ground = parent.transform().position().y - height;
    return shadow;
}

// Switches off emission instead of destroying anything, so particles in flight finish. The delay
// is read here, so `seconds` has to be set before the first frame.
void BurstEffect::start() {
    invoke("endBurst", seconds, [this] {
        for (ParticleSystem* p : gameObject().getComponents<ParticleSystem>()) p->setEmissionEnabled(false);
        for (ParticleEmitter* e : gameObject().getComponents<ParticleEmitter>()) e->setEmit(false);
    });
}

void LingeringSmoke::start() {
    GameObject& smoke = engine().createObject("Smoke");
    smoke.transform().setPosition(transform().position());
    smoke.transform().setRotation(transform().rotation());
    smoke.addComponent<ParticleSystem>().settings = look;
    smoke.addComponent<BurstEffect>().seconds = puffSeconds;
    // The last puff may leave at puffSeconds and still needs a full lifetime: 0.3 with
    // explosionSmoke's 2.2 makes 2.5 seconds.
    engine().destroy(&smoke, puffSeconds + look.lifetime);
}

// The caller places the returned object. `lasts` is in whole seconds and should cover burstSeconds
// plus look.lifetime, or the last particles vanish early.
GameObject& makeBurst(Scene& s, const char* name, const ParticleSettings& look, float burstSeconds, int lasts) {
    GameObject& o = s.createObject(name);
    o.addComponent<ParticleSystem>().settings = look;
    o.addComponent<BurstEffect>().seconds = burstSeconds;
    o.addComponent<Time_destroy>().cas = lasts;
    return o;
}

void addFountainSpray(Scene& s, GameObject& fountain) {
    GameObject& spout = s.createObject("Spray", &fountain);
    // With fountainMesh, whose base is 0.5 below its origin, this is 1.7 above the base, just over
    // the upper water at 1.67.
    spout.transform().setLocalPosition({0, 1.2f, 0});
    auto& p = spout.addComponent<ParticleSystem>();
    p.settings.rate = 40;
    p.settings.lifetime = 1.1f;
    p.settings.speed = 3.2f;
    p.settings.spread = 18;
    p.settings.gravity = 7;
    p.settings.size = 0.22f;
    p.settings.growth = 1.6f;
    p.settings.color = {0.8f, 0.92f, 1.0f, 0.75f};
    p.settings.endColor = Color{0.6f, 0.8f, 1.0f, 0.5f};
}

ParticleSettings explosionFire() {
    ParticleSettings p;
    p.rate = 160;
    p.lifetime = 0.45f;
    p.speed = 5;
    p.spread = 80;
    p.size = 0.9f;
    p.growth = 2.2f;
    p.drag = 3;
    // Negative gravity makes the fire rise; the spray's positive value pulls its drops down.
    p.gravity = -2;
    p.spawnRadius = 0.4f;
    p.maxParticles = 120;
    p.color = {1.0f, 0.85f, 0.3f, 1};
    p.endColor = Color{0.85f, 0.25f, 0.05f, 0.9f};
    p.additive = true;
    return p;
}

ParticleSettings explosionSmoke() {
    ParticleSettings p;
    p.rate = 30;
    p.lifetime = 2.2f;
    p.speed = 2.2f;
    p.spread = 50;
    p.size = 1.1f;
    p.growth = 2.8f;
    p.drag = 1.5f;
    p.gravity = -1.2f;
    p.spawnRadius = 0.5f;
    p.maxParticles = 80;
    p.color = {0.35f, 0.33f, 0.3f, 0.75f};
    p.endColor = Color{0.55f, 0.53f, 0.5f, 0.4f};
    return p;
}

ParticleSettings buildingDust() {
    ParticleSettings p;
    p.rate = 70;
    p.lifetime = 1.8f;
    p.speed = 1.6f;
    p.spread = 70;
    p.size = 1.4f;
    p.growth = 2.5f;
    p.drag = 1.2f;
    p.gravity = -0.6f;
    p.spawnRadius = 0.55f;  // times the footprint the emitter is scaled to
    p.maxParticles = 180;
    p.color = {0.78f, 0.72f, 0.62f, 0.8f};
    p.endColor = Color{0.85f, 0.82f, 0.76f, 0.45f};
    return p;
}

ParticleSettings waterSplash() {
    ParticleSettings p;
    p.rate = 200;
    p.lifetime = 0.8f;
    p.speed = 5.5f;
    p.spread = 40;
    p.size = 0.3f;
    p.growth = 1.8f;
    p.gravity = 12;
    p.spawnRadius = 0.6f;
    // The cap matters here: 200 a second for 0.8 seconds would be 160 alive, so a long burst is
    // held at 90.
    p.maxParticles = 90;
    p.color = {0.85f, 0.95f, 1.0f, 0.85f};
    p.endColor = Color{0.55f, 0.75f, 1.0f, 0.6f};
    return p;
}

ParticleSettings sparks() {
    ParticleSettings p;
    p.rate = 260;
    p.lifetime = 0.5f;
    p.speed = 7;
    p.spread = 75;
    p.size = 0.14f;
    p.growth = 0.4f;
    p.gravity = 14;
    p.maxParticles = 90;
    p.color = {1.0f, 0.95f, 0.6f, 1};
    p.endColor = Color{1.0f, 0.45f, 0.1f, 1};
    p.additive = true;
    return p;
}

}  // namespace st
