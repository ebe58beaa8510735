/*
 * Switches a near and a far part by the player's distance, each with its own limit and its own
 * state flag. In single player the player is found by tag at start; otherwise najitHrace asks the
 * room every second until the local creature exists, and only then starts the distance test.
 */
#include "world/zapniPrefab.h"

#include "core/keys/preference_keys.h"
#include "platform/engine/engine.h"
#include "world/local_creature.h"

namespace st {

namespace {

constexpr float kNear = 40;
constexpr float kFar = 70;

void setActive(const Ref<GameObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

}  // namespace

void zapniPrefab::start() {
    if (readPref(engine().prefs(), keys::kSingle) == 1) {
        hrac = engine().findWithTag("Player");
        // Both parts are hidden before the first test at 1 s, which fits the two flags starting as
        // false.
        invoke("vypni", 0.2f, &zapniPrefab::vypni);
        invoke("VypniVzdaleny", 0.2f, &zapniPrefab::VypniVzdaleny);
        invokeRepeating("test", 1, 1, &zapniPrefab::test);
    } else {
        invokeRepeating("najitHrace", 1, 1, &zapniPrefab::najitHrace);
        invoke("vypni", 0.2f, &zapniPrefab::vypni);
        invoke("VypniVzdaleny", 0.2f, &zapniPrefab::VypniVzdaleny);
    }
}

void zapniPrefab::najitHrace() {
    GameObject* room = engine().findWithTag("Room");
    auto* manager = room ? room->getComponentInParent<LocalCreature>() : nullptr;
    GameObject* kocka = manager ? manager->localCreature() : nullptr;
    // The repeating call simply tries again a second later.
    if (!kocka) return;
    hrac = kocka;
    cancelInvoke("najitHrace");
    // The search has first run at 1 s, after the parts were hidden, so the test needs no delay.
    invokeRepeating("test", 0, 1, &zapniPrefab::test);
}

void zapniPrefab::test() {
    // The far part is the measuring point for both limits, so without it the near part is not
    // switched either.
    if (!hrac || !VzdalenyObjekt) return;
    distance = st::distance(VzdalenyObjekt->transform().position(), hrac->transform().position());
    // At 30 units both parts show, at 50 only the far one, at 80 neither. Exactly 40 or 70 keeps
    // the state that part had.
    if (distance < kNear && !zaply) {
        zapni();
        zaply = true;
    } else if (distance > kNear && zaply) {
        vypni();
        zaply = false;
    }
    if (distance < kFar && !zaply2) {
        zapniVzdaleny();
        zaply2 = true;
    } else if (distance > kFar && zaply2) {
        VypniVzdaleny();
        zaply2 = false;
    }
}

void zapniPrefab::zapni() { setActive(BlizkyObjekt, true); }
void zapniPrefab::vypni() { setActive(BlizkyObjekt, false); }
void zapniPrefab::zapniVzdaleny() { setActive(VzdalenyObjekt, true); }
void zapniPrefab::VypniVzdaleny() { setActive(VzdalenyObjekt, false); }

}  // namespace st
