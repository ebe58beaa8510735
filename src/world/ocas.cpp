/*
 * Sorts the object of a new collision by its tag: townspeople go to knockDown with a ragdoll
 * template from the list, and cars lose their path, are pushed upwards and change tag.
 */
#include "world/ocas.h"

#include "platform/engine/engine.h"
#include "platform/kits/path_follower.h"
#include "platform/media/audio_source.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "world/knock_down.h"

namespace st {

namespace {

constexpr Vec3 kTailThrowForce{0, 550, 0};

}  // namespace

void ocas::onCollisionEnter(const Collision& collision) {
    if (GameObject* other = collision.gameObject) touched(*other);
}

void ocas::touched(GameObject& other) {
    // This tag uses entry 1 and the next one entry 0, so with a single template only "female"
    // reacts.
    if (other.compareTag("male") && ragdoly.size() > 1) knockDown(engine(), other, ragdoly[1]);
    if (other.compareTag("female") && !ragdoly.empty()) knockDown(engine(), other, ragdoly[0]);
    if (other.compareTag("auto")) {
        if (auto* path = other.getComponent<PathFollower>()) path->clearPath();
        if (auto* body = other.getComponent<Rigidbody>()) body->addForce(kTailThrowForce);
        if (auto* audio = other.getComponent<AudioSource>()) audio->play();
        // The new tag no longer matches "auto", so the next touch does not throw the car again.
        other.setTag("wood");
    }
}

}  // namespace st
