#include "world/zapniPrefab_trigger.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace st {

void zapniPrefab_trigger::awake() {
    // A shop shows its interior for a moment so that it is built, then hides it.
    if (gameObject().name() == "Shop")
        invoke("shop", 1, &zapniPrefab_trigger::shop);
    else
        show(false);
}

void zapniPrefab_trigger::shop() { show(false); }

void zapniPrefab_trigger::show(bool on) {
    for (auto& obj : Hideobjects)
        if (obj) obj->setActive(on);  // objects destroyed meanwhile are skipped
}

void zapniPrefab_trigger::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag(hitTag)) show(true);
}

void zapniPrefab_trigger::onTriggerExit(Collider& other) {
    if (other.gameObject().compareTag(hitTag)) show(false);
}

}  // namespace st
