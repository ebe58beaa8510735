/*
 * Turns trigger contact into two effects on a car: entering knocks it off its path, and staying
 * wears its life down until it explodes. In single player both effects run directly; otherwise
 * they go out as remote calls whose handlers run the same code. The object's tag tells whether the
 * car can still be knocked off, and `dead` whether it has exploded.
 */
#include "world/explozeAuta.h"

#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"
#include "platform/kits/path_follower.h"
#include "platform/media/audio_source.h"
#include "platform/net/network_view.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace st {

namespace {

constexpr Vec3 kThrowForce{0, 550, 0};

void playRandom(AudioSource* audio, const std::vector<AudioClipPtr>& clips, Random& rnd) {
    if (!audio || clips.empty()) return;
    audio->playOneShot(clips[rnd.range(0, static_cast<int>(clips.size()))], 1);
}

}  // namespace

// With a network view the call travels by name, so `call` must match a name registered in awake;
// without a view the handler runs directly on this object.
void explozeAuta::sendToAll(const char* call, void (explozeAuta::*local)()) {
    if (auto* view = gameObject().getComponent<NetworkView>())
        view->rpc(call, CallTarget::AllBuffered);
    else
        (this->*local)();
}

bool explozeAuta::singlePlayer() const { return readPref(engine().prefs(), keys::kSingle) != 0; }

void explozeAuta::awake() {
    if (auto* view = gameObject().getComponent<NetworkView>()) {
        view->addRpc("autoMP", this, &explozeAuta::autoMP);
        view->addRpc("KillMP", this, &explozeAuta::KillMP);
    }
}

void explozeAuta::start() {
    // The starting life sets the reward, replacing the value from the scene: a car with life 100
    // stores 200 when destroyed in single player.
    Skore = zivotnost;
    audio = gameObject().getComponent<AudioSource>();
}

void explozeAuta::onTriggerEnter(Collider& other) { touchedBy(other.gameObject()); }

void explozeAuta::onTriggerStay(Collider& other) { hitBy(other.gameObject()); }

void explozeAuta::touchedBy(GameObject& other) {
    if (!other.compareTag("Player")) return;
    // A kinematic body does not respond to forces, so it is released before knockOff pushes it.
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->setKinematic(false);
    if (!gameObject().compareTag("auto")) return;
    if (!singlePlayer()) {
        sendToAll("autoMP", &explozeAuta::autoMP);
        return;
    }
    knockOff();
}

void explozeAuta::knockOff() {
    if (auto* path = gameObject().getComponent<PathFollower>()) {
        path->setEnabled(false);
        path->clearPath();
    }
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->addForce(kThrowForce);
    if (audio) audio->play();
    // Without the "auto" tag touchedBy stops at its tag check, so later touches no longer throw
    // the car.
    gameObject().setTag("Untagged");
}

void explozeAuta::autoMP() { knockOff(); }

void explozeAuta::hitBy(GameObject& other) {
    if (other.compareTag("Player")) {
        int u = readPref(engine().prefs(), keys::kUtok);
        if (u == 0 || dead) return;
        double now = engine().time().time;
        // A value of 2 allows a hit every 0.1 s, other nonzero values every 0.25 s. A hit costs 15
        // to 39, so a life of 100 lasts three to seven hits.
        double pause = u == 2 ? 0.1 : 0.25;
        if (now - cas > pause) {
            zivotnost -= engine().random().range(15, 39 + 1);
            playRandom(audio.get(), zvuky, engine().random());
            cas = now;
        }
    }
    // Objects other than the player skip the hit but still reach this check. Only the single
    // player branch stores the reward.
    if (zivotnost > 0 || dead) return;
    if (singlePlayer()) {
        writePref(engine().prefs(), keys::kSkoreDomy, Skore * 2);
        Kill();
    } else {
        sendToAll("KillMP", &explozeAuta::KillMP);
    }
}

// Setting `dead` ends further hits, and the kinematic body keeps the wreck from being pushed about
// by forces.
void explozeAuta::Kill() {
    playRandom(audio.get(), Vybuch, engine().random());
    dead = true;
    if (exploze) exploze->setActive(true);
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->setKinematic(true);
}

void explozeAuta::KillMP() { Kill(); }

}  // namespace st
