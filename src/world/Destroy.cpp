#include "world/Destroy.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace st {

void Destroy::onTriggerEnter(Collider& other) { engine().destroy(&other.gameObject()); }

}  // namespace st
