/*
 * Lets a building take hits from an attacking player inside its trigger, shake at each hit and
 * sink once its life is used up. staysInside() counts the hits and sets `state`, directly in
 * single player and otherwise through remote calls, and update() runs one step of that state each
 * time. All movement is measured from sourcePosition, so start() has to run before the first hit.
 * The collapse ends in Kill(), which stores the score and has the building removed.
 */
#include "world/Destrukce_domu.h"

#include <cmath>

#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_emitter.h"
#include "platform/media/particle_system.h"
#include "platform/net/network_view.h"
#include "platform/physics/collider.h"
#include "world/Loader.h"
#include "world/effect_paths.h"

namespace st {

namespace {

constexpr float kSinkSpeed = 2.5f;
constexpr float kExplosionMargin = 2.5f;
constexpr float kExplosionLife = 0.5f;
constexpr float kDustLinger = 1.2f;

}  // namespace

bool Destrukce_domu::singlePlayer() const { return readPref(engine().prefs(), keys::kSingle) != 0; }

// `call` has to be a name registered in awake(), and `local` the same method, so that a building
// with a view and one without end up in the same state.
void Destrukce_domu::sendToAll(const char* call, void (Destrukce_domu::*local)()) {
    // A building without a network view has no one to tell but itself.
    if (auto* view = gameObject().getComponent<NetworkView>())
        view->rpc(call, CallTarget::AllBuffered);
    else
        (this->*local)();
}

void Destrukce_domu::onTriggerStay(Collider& other) { staysInside(other.gameObject()); }

void Destrukce_domu::awake() {
    if (auto* view = gameObject().getComponent<NetworkView>()) {
        view->addRpc("Shake", this, &Destrukce_domu::Shake);
        view->addRpc("HitDestroy", this, &Destrukce_domu::HitDestroy);
        view->addRpc("KillMP", this, &Destrukce_domu::KillMP);
    }
}

void Destrukce_domu::start() {
    // Hits lower zivotnost, so the starting life is kept here for the score in Kill().
    Skore = zivotnost;
    audio = gameObject().getComponent<AudioSource>();
    sourcePosition = transform().position();
    auto* renderer = gameObject().getComponent<MeshRenderer>();
    if (renderer && renderer->mesh) {
        bounds = renderer->mesh->bounds;
        height = bounds.size().y;
    }
}

void Destrukce_domu::staysInside(GameObject& other) {
    // Stays are delivered before the first frame too; the starting life must
    // be taken before any hit lands.
    if (!started()) return;
    if (!other.compareTag("Player")) return;
    int u = readPref(engine().prefs(), keys::kUtok);
    if (u == 0) return;
    double now = engine().time().time;
    // A kUtok of 2 may land a hit every quarter second, other nonzero values every half second.
    // Stays in between are ignored.
    double pause = u == 2 ? 0.25 : 0.5;
    if (!(now - cas > pause) || dead) return;

    bool single = singlePlayer();
    if (single)
        state = HIT_SHAKE;
    else
        sendToAll("Shake", &Destrukce_domu::Shake);
    // Each hit takes 15 to 39, so a life of 100 lasts three to seven hits.
    zivotnost -= engine().random().range(15, 39 + 1);
    // In single player this overwrites the HIT_SHAKE set just above before update() sees it, so
    // the last hit goes straight to the collapse.
    if (zivotnost <= 0) {
        if (single)
            state = HIT_DESTROY;
        else
            sendToAll("HitDestroy", &Destrukce_domu::HitDestroy);
    }
    cas = now;
}

void Destrukce_domu::update() {
    switch (state) {
        case INACTIVE:
            break;
        case ACTIVE:
            shakeIntensity = 0;
            // The last shake step left the building off its place; this puts it back exactly.
            transform().setPosition(sourcePosition);
            state = INACTIVE;
            break;
        // Lasts a single update. A hit during a running shake comes through here again and
        // restarts it with a fresh strength and sound.
        case HIT_SHAKE:
            shakeIntensity = engine().random().range(0.15f, 0.2f);
            // With no sounds the random index would be 0, which an empty list does not have.
            if (audio && !zvuky.empty())
                audio->playOneShot(zvuky[engine().random().range(0, static_cast<int>(zvuky.size()))], 1);
            state = SHAKE;
            break;
        case SHAKE:
            stepShake();
            break;
        case HIT_DESTROY:
            beginCollapse();
            break;
        case DESTROY:
            stepCollapse();
            break;
    }
}

void Destrukce_domu::stepShake() {
    Vec3 v = engine().random().onUnitSphere() * shakeIntensity;
    // The vertical part is dropped, so the building shakes sideways only.
    shakeVector = {v.x, 0, v.z};
    transform().setPosition(sourcePosition + shakeVector);
    // The strength fades by 1/1.8 per second: 0.18 is gone after about 0.32 s. Clamping at zero is
    // what makes the exact comparison below work.
    shakeIntensity = std::max(0.f, shakeIntensity - engine().time().deltaTime / 1.8f);
    if (shakeIntensity == 0) state = ACTIVE;
}

void Destrukce_domu::beginCollapse() {
    // From here on staysInside() ignores further hits.
    dead = true;
    shakeIntensity = engine().random().range(0.25f, 0.35f);
    vybuch = Loader::LoadObject(engine(), effects::kExplosionDefault);
    GameObject* dust = Loader::LoadObject(engine(), effects::kBuildingDestructionEmitter);
    destructionEmitter = dust;
    if (dust) {
        dust->transform().setPosition(transform().position());
        dust->transform().setRotation(transform().rotation());
        Vec3 size = bounds.size();
        dust->transform().setLocalScale({size.x + 0.05f, 1, size.z + 0.05f});
    }
    state = DESTROY;
}

void Destrukce_domu::stepCollapse() {
    // The sideways shake weakens as the building sinks: with a height of 10 and 4 already sunk, f
    // is 0.6 and the 0.3 offset shrinks to 0.18.
    Vec3 pos = transform().position();
    // A building without a mesh has no height: nothing to shake, it just goes.
    float f = height > 0 ? std::max(0.f, 1 - (sourcePosition.y - pos.y) / height) : 0.f;

    Vec3 v = engine().random().onUnitSphere() * shakeIntensity;
    shakeVector = Vec3{v.x, 0, v.z}.normalized();
    shakeVector.x *= 0.3f;
    shakeVector.z *= 0.3f;
    // x and z start from sourcePosition each time so offsets do not add up, while y keeps the
    // depth reached so far.
    transform().setPosition(Vec3{sourcePosition.x, pos.y, sourcePosition.z} + shakeVector * f);

    if (engine().time().frameCount % 5 == 0) placeExplosion();

    // At kSinkSpeed a height of 10 takes about four seconds. With a height of 0 the test fails at
    // once and the building goes on its first step.
    if (transform().position().y > sourcePosition.y - height)
        transform().translate({0, -kSinkSpeed * engine().time().deltaTime, 0});
    else
        Kill();
}

// Picks a random point on the edge of a rectangle kExplosionMargin wider than the mesh on each
// side, in the building's own space: an x extent of 4 gives sides at -6.5 and 6.5. One draw
// chooses the pair of sides, another which of the two.
void Destrukce_domu::placeExplosion() {
    Random& rnd = engine().random();
    float a = bounds.extents.x + kExplosionMargin;
    float b = bounds.extents.z + kExplosionMargin;
    float x, z;
    if (rnd.value() <= 0.5f) {
        z = rnd.range(-b, b);
        x = rnd.value() <= 0.5f ? -a : a;
    } else {
        x = rnd.range(-a, a);
        z = rnd.value() <= 0.5f ? -b : b;
    }
    // The lowest level rises as the building sinks. One that stood at y 0 with a height of 10 and
    // has sunk 3 gets explosions at 3 to 9, above the part already below its starting level.
    int lo = static_cast<int>(std::trunc(std::fabs(sourcePosition.y - std::fabs(transform().position().y))));
    int hi = static_cast<int>(std::trunc(height));
    int y = rnd.range(lo, hi);  // the lower bound when the range is empty

    if (!vybuch) return;
    GameObject* copy = engine().instantiate(Loader::templateName(effects::kExplosionDefault),
                                            transform().transformPoint({x, static_cast<float>(y), z}),
                                            transform().rotation());
    bod2 = copy;
    if (copy) engine().destroy(copy, kExplosionLife);
}

// Emission stops first and the object goes kDustLinger seconds later, so particles already in the
// air can fade instead of vanishing.
void Destrukce_domu::stopDust() {
    GameObject* dust = destructionEmitter.get();
    if (!dust) return;
    for (auto* e : dust->getComponentsInChildren<ParticleEmitter>(true)) e->setEmit(false);
    for (auto* p : dust->getComponentsInChildren<ParticleSystem>(true)) p->setEmissionEnabled(false);
    engine().destroy(dust, kDustLinger);
}

// The stored score is four times the starting life, so 400 for a life of 100. With a network view,
// this copy is removed by KillMP() like the others.
void Destrukce_domu::Kill() {
    stopDust();
    writePref(engine().prefs(), keys::kSkoreDomy, Skore * 4);
    if (singlePlayer())
        engine().destroy(&gameObject());
    else
        sendToAll("KillMP", &Destrukce_domu::KillMP);
}

// Another player's hit reaches a copy no creature switched on here, so the
// calls switch the state machine on.
void Destrukce_domu::Shake() {
    setEnabled(true);
    state = HIT_SHAKE;
}

void Destrukce_domu::HitDestroy() {
    setEnabled(true);
    state = HIT_DESTROY;
}

// The call can reach a copy that is still sinking and has not run its own Kill(), so the dust is
// stopped here too.
void Destrukce_domu::KillMP() {
    engine().destroy(&gameObject());
    stopDust();
}

// Sets off as many explosions as the mesh has vertices, each at a randomly drawn vertex, so some
// may repeat and others be left out. With 0.025 s between them, 200 vertices take about five
// seconds. Without a mesh it ends at once.
Routine Destrukce_domu::Vybuch() {
    auto* renderer = gameObject().getComponent<MeshRenderer>();
    MeshPtr mesh = renderer ? renderer->mesh : nullptr;
    std::size_t count = mesh ? mesh->vertices.size() : 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (vybuch) {
            const auto& vertices = mesh->vertices;
            Vec3 local = vertices[engine().random().range(0, static_cast<int>(vertices.size()))];
            GameObject* copy = engine().instantiate(Loader::templateName(effects::kExplosionDefault),
                                                    transform().transformPoint(local), transform().rotation());
            if (copy) engine().destroy(copy, kExplosionLife);
        }
        co_await seconds(0.025);
    }
}

}  // namespace st
