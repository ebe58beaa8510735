#include "world/Destroy.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace st {

void Destroy::onTriggerEnter(Collider& other) {
    // A player's networked creature answers the fall itself (it dies on every
    // client through its owner); removing one copy here would break it.
    if (other.gameObject().sendMessageUpwards("FellIntoKillVolume")) return;
    engine().destroy(&other.gameObject());
}

}  // namespace st
