/*
 * Gathers the collider box of each kill volume that is active in the hierarchy, skipping one
 * without a collider; the boxes are read afresh on every call.
 */
#include "bots/kill_zones.h"

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "world/Destroy.h"

namespace st {

std::vector<Bounds> killZones(Engine& engine) {
    std::vector<Bounds> out;
    for (Destroy* zone : engine.findObjectsOfType<Destroy>())
        if (auto* c = zone->gameObject().getComponent<Collider>(); c && zone->gameObject().activeInHierarchy())
            out.push_back(c->bounds());
    return out;
}

}  // namespace st
