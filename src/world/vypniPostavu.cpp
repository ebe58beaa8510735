/*
 * Switches a character's collider, physics, looks and AI health off together, and schedules the
 * reverse for later. The two halves must stay matched: whatever vypni turns off, zapni has to turn
 * back on.
 */
#include "world/vypniPostavu.h"

#include "platform/engine/engine.h"
#include "platform/kits/townsperson_agent.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"

namespace st {

namespace {

constexpr float kKnockOutSeconds = 10;
constexpr float kAwakeHealth = 2;

// The first two children of the visual holder: the character's looks.
void switchLooks(GameObject* holder, bool on) {
    if (!holder) return;
    Transform& t = holder->transform();
    // The child count is checked too, so a holder with one child or none is fine.
    for (int i = 0; i < 2 && i < t.childCount(); ++i) t.child(i)->gameObject().setActive(on);
}

}  // namespace

// May find no agent; the health changes below are then skipped and the rest still works.
void vypniPostavu::awake() { fsm = gameObject().getComponent<TownspersonAgent>(); }

void vypniPostavu::vypni() {
    if (auto* capsule = gameObject().getComponent<CapsuleCollider>()) capsule->setEnabled(false);
    // zapni does not undo this move, so the character wakes from its parent's position.
    if (Transform* parent = transform().parent()) transform().setPosition(parent->position());
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->setKinematic(true);
    switchLooks(child.get(), false);
    if (fsm) fsm->health = 0;
    invoke("zapni", kKnockOutSeconds, &vypniPostavu::zapni);
}

void vypniPostavu::zapni() {
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->setKinematic(false);
    if (auto* capsule = gameObject().getComponent<CapsuleCollider>()) capsule->setEnabled(true);
    if (fsm) fsm->health = kAwakeHealth;
    switchLooks(child.get(), true);
}

// Restores the health alone; collider, body, looks and a pending wake-up stay as they are.
void vypniPostavu::Health() {
    if (fsm) fsm->health = kAwakeHealth;
}

}  // namespace st
