#pragma once
// Bullet's dispatcher, except that pairs with a trigger volume get an
// overlap test instead of full contact generation: a trigger only needs to
// know whether the shapes overlap, which one GJK distance answers without
// penetration depths, contact points or manifold upkeep. Internal to the
// physics layer.
#include <btBulletCollisionCommon.h>

namespace st {

class TriggerDispatcher : public btCollisionDispatcher {
public:
    explicit TriggerDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {}

    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        btPersistentManifold* sharedManifold, ebtDispatcherQueryType queryType) override;
};

// Whether two shapes at these poses overlap (convex, compound, or a triangle
// mesh against a convex shape); `where` is a point of the overlap.
bool shapesOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb,
                   btVector3& where);

}  // namespace st
