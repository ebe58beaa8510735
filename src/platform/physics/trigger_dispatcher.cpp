/*
 * Tests pairs that involve a trigger for plain overlap and reports the answer as a contact
 * manifold with one point or none. The dispatcher chooses the algorithm for a pair, and the
 * algorithm asks shapesOverlap each time the pair is processed. That function takes compounds
 * apart until it has two simple shapes, then runs one convex test, or one per nearby triangle for
 * a mesh. Poses and the resulting point are in world space throughout, so the two shapes can be
 * swapped freely.
 */
#include "platform/physics/trigger_dispatcher.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

namespace st {

namespace {

bool convexOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b, const btTransform& tb,
                   btVector3& where) {
    btGjkEpaSolver2::sResults r;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    // Coinciding origins give no direction to start the search from, so a fixed axis stands in.
    // The limit is on the squared length.
    if (guess.length2() < 1e-12f) guess.setValue(1, 0, 0);
    // The distance is between the shapes' cores; their margins make up the rest.
    if (!btGjkEpaSolver2::Distance(a, ta, b, tb, guess, r)) {
        where = ta.getOrigin();
        return true;  // the cores themselves overlap
    }
    where = r.witnesses[0];
    // A Bullet sphere is a point core with its radius as margin: two of radius 0.5 with centres
    // 0.9 apart have core distance 0.9, within 1.0, so they overlap. Touching exactly counts too.
    return r.distance <= a->getMargin() + b->getMargin();
}

// Tests a convex shape against the triangles a mesh hands out and keeps the point of the first
// hit. It holds references to both poses, so it must not outlive the call that made it.
class TriangleOverlap : public btTriangleCallback {
public:
    TriangleOverlap(const btTransform& meshPose, const btConvexShape* other, const btTransform& otherPose)
        : meshPose_(meshPose), other_(other), otherPose_(otherPose) {}

    void processTriangle(btVector3* tri, int, int) override {
        // The callback cannot stop the mesh's walk, so triangles after the first hit are passed
        // over cheaply.
        if (hit) return;
        btTriangleShape t(tri[0], tri[1], tri[2]);
        // A triangle shape starts with Bullet's default margin, which would let the mesh overlap
        // things slightly off its surface.
        t.setMargin(0);
        if (convexOverlap(&t, meshPose_, other_, otherPose_, where)) hit = true;
    }

    bool hit = false;
    btVector3 where{0, 0, 0};

private:
    const btTransform& meshPose_;
    const btConvexShape* other_;
    const btTransform& otherPose_;
};

bool concaveOverlap(const btConcaveShape* mesh, const btTransform& tm, const btConvexShape* other, const btTransform& to,
                    btVector3& where) {
    btVector3 lo, hi;
    // The mesh compares this box with its own untransformed triangles, so only those near the
    // other shape are tested.
    other->getAabb(tm.inverse() * to, lo, hi);  // in the mesh's own space
    TriangleOverlap cb(tm, other, to);
    mesh->processAllTriangles(&cb, lo, hi);
    where = cb.where;
    return cb.hit;
}

// One trigger pair: a single contact point while the shapes overlap.
class TriggerOverlapAlgorithm : public btCollisionAlgorithm {
public:
    explicit TriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
    ~TriggerOverlapAlgorithm() override {
        // Manifolds belong to the dispatcher and must go back to it; there is none if the pair was
        // never processed.
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                          btManifoldResult* out) override {
        if (!manifold_) manifold_ = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
        out->setPersistentManifold(manifold_);
        // Dropping the last result first means a point is present exactly when the shapes overlap
        // now. The point's normal and depth are fixed values, not measurements; the negative
        // distance marks it as penetrating.
        manifold_->clearManifold();
        btVector3 where;
        if (shapesOverlap(a->getCollisionShape(), a->getWorldTransform(), b->getCollisionShape(), b->getWorldTransform(),
                          where))
            out->addContactPoint(btVector3(0, 1, 0), where, -1e-3f);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // 1 stands for the whole step, so a trigger does not cut a moving object's path short.
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

private:
    btPersistentManifold* manifold_ = nullptr;
};

}  // namespace

bool shapesOverlap(const btCollisionShape* a, const btTransform& ta, const btCollisionShape* b, const btTransform& tb,
                   btVector3& where) {
    if (a->isCompound()) {
        auto* c = static_cast<const btCompoundShape*>(a);
        // Child poses are relative to the compound, hence the product; the first child that
        // overlaps settles it.
        for (int i = 0; i < c->getNumChildShapes(); ++i)
            if (shapesOverlap(c->getChildShape(i), ta * c->getChildTransform(i), b, tb, where)) return true;
        return false;
    }
    // Here `a` is no compound, so after the swap the branch above takes `b` apart and the
    // recursion ends.
    if (b->isCompound()) return shapesOverlap(b, tb, a, ta, where);
    if (a->isConvex() && b->isConvex())
        return convexOverlap(static_cast<const btConvexShape*>(a), ta, static_cast<const btConvexShape*>(b), tb, where);
    if (a->isConcave() && b->isConvex())
        return concaveOverlap(static_cast<const btConcaveShape*>(a), ta, static_cast<const btConvexShape*>(b), tb, where);
    if (b->isConcave() && a->isConvex())
        return concaveOverlap(static_cast<const btConcaveShape*>(b), tb, static_cast<const btConvexShape*>(a), ta, where);
    return false;  // two meshes, or an empty shape
}

btCollisionAlgorithm* TriggerDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1,
                                                       btPersistentManifold* sharedManifold,
                                                       ebtDispatcherQueryType queryType) {
    // The flags are joined, so one trigger in the pair is enough.
    int flags = body0->getCollisionObject()->getCollisionFlags() | body1->getCollisionObject()->getCollisionFlags();
    if (!(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE))
        return btCollisionDispatcher::findAlgorithm(body0, body1, sharedManifold, queryType);
    btCollisionAlgorithmConstructionInfo ci(this, -1);
    // Bullet destroys algorithms itself and returns their memory to the dispatcher, so it must
    // come from there and not from plain new.
    void* mem = allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
    return new (mem) TriggerOverlapAlgorithm(ci);
}

}  // namespace st
