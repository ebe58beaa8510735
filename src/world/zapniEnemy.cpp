/*
 * Finds the player once at start, puts the character to sleep and then compares their distance at
 * a fixed period. `zaply` remembers the current state, so parts are switched only when the player
 * crosses the limit.
 */
#include "world/zapniEnemy.h"

#include "platform/engine/engine.h"
#include "platform/media/legacy_animation.h"

namespace st {

namespace {

constexpr float kWakeDistance = 15;
constexpr float kCheckPeriod = 3;

}  // namespace

void zapniEnemy::start() {
    hrac = engine().findWithTag("PlayerNinja");
    // Matches `zaply` starting as false; test would otherwise leave a character far from the
    // player awake.
    vypni();
    invokeRepeating("test", 0, kCheckPeriod, &zapniEnemy::test);
}

void zapniEnemy::test() {
    if (!hrac) return;
    float d = distance(transform().position(), hrac->transform().position());
    // At exactly 15 neither branch applies and the state stays as it was.
    if (d < kWakeDistance && !zaply) {
        zapni();
        zaply = true;
    } else if (d > kWakeDistance && zaply) {
        vypni();
        zaply = false;
    }
}

void zapniEnemy::switchAwake(bool on) {
    if (auto* animation = gameObject().getComponent<LegacyAnimation>()) animation->setEnabled(on);
    for (Transform* child : transform().children()) {
        GameObject& c = child->gameObject();
        if (c.name() == "AnimationStates" || c.name() == "States") c.setActive(on);
    }
}

void zapniEnemy::zapni() { switchAwake(true); }
void zapniEnemy::vypni() { switchAwake(false); }

void zapniEnemy::vypni2() {
    // A check still running could wake the character again.
    cancelInvoke("test");
    vypni();
}

}  // namespace st
