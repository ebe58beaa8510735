#include "world/ocas.h"

#include "platform/engine/engine.h"
#include "platform/kits/path_follower.h"
#include "platform/media/audio_source.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "world/vypniPostavu.h"

namespace st {

namespace {

constexpr float kRagdollSeconds = 4;
constexpr Vec3 kThrowForce{0, 550, 0};

}  // namespace

void ocas::onCollisionEnter(const Collision& collision) {
    if (GameObject* other = collision.gameObject) touched(*other);
}

void ocas::knockDown(GameObject& other, const TemplateRef& ragdoll) {
    GameObject* copy = engine().instantiate(ragdoll, other.transform().position(), Quat::identity());
    if (auto* audio = other.getComponent<AudioSource>()) audio->play();
    if (copy) engine().destroy(copy, kRagdollSeconds);
    if (auto* knockOut = other.getComponent<vypniPostavu>()) knockOut->vypni();
}

void ocas::touched(GameObject& other) {
    if (other.compareTag("male") && ragdoly.size() > 1) knockDown(other, ragdoly[1]);
    if (other.compareTag("female") && !ragdoly.empty()) knockDown(other, ragdoly[0]);
    if (other.compareTag("auto")) {
        if (auto* path = other.getComponent<PathFollower>()) path->clearPath();
        if (auto* body = other.getComponent<Rigidbody>()) body->addForce(kThrowForce);
        if (auto* audio = other.getComponent<AudioSource>()) audio->play();
        other.setTag("wood");
    }
}

}  // namespace st
