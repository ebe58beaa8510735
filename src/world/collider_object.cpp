/*
 * Returns the collider's own object, so that callers need only forward declarations.
 */
#include "world/collider_object.h"

#include "platform/physics/collider.h"

namespace st {

GameObject& objectOf(Collider& collider) { return collider.gameObject(); }

}  // namespace st
