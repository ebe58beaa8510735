/*
 * Each step, collect() turns Bullet's manifolds and the controllers' touches into entries, sorts
 * them by key and merges them with the pairs of the step before, which yields the events that
 * deliver() fires. A hook may remove colliders while deliver() runs, so colliderRemoved() erases
 * their pairs from pairs_ at once and puts the exits in pending_, which deliver() empties before
 * it takes its next event. pairs_ has to stay sorted by key, since both the merge and the search
 * in markEntered() depend on it.
 */
#include "platform/physics/contact_tracker.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace st {

namespace {

// Solid shapes this close count as touching (Bullet keeps points a little
// apart before it drops them); trigger volumes must really overlap.
constexpr float kSolidTouch = 0.01f;
constexpr float kTriggerTouch = 0.0f;

// The caller passes the lower serial first, so a pair has one key whichever way round it was
// found: serials 3 and 7 give 0x0000000300000007.
std::uint64_t pairKey(const ColliderSlot* a, const ColliderSlot* b) {
    return (static_cast<std::uint64_t>(a->serial) << 32) | b->serial;
}

// Bodies as they came into the step (the contact has stopped them since);
// kinematic ones as their move in the step.
Vec3 velocityOf(const ColliderSlot& s) {
    if (s.body && s.body->body) {
        if (s.body->rigidbody->isKinematic()) return bt::vec(s.body->body->getLinearVelocity());
        return s.body->velocityBeforeStep;
    }
    // Without a body, a controller reports its own velocity; anything else, such as static
    // scenery, counts as at rest.
    if (auto* cc = dynamic_cast<const CharacterController*>(s.collider)) return cc->velocity();
    return {};
}

}  // namespace

void ContactTracker::addEntry(ColliderSlot* x, ColliderSlot* y, bool trigger, const btPersistentManifold* m,
                              Vec3 point, Vec3 normalTowardX) {
    // Swapping the two sides also flips the normal, so that a stored normal points toward a, the
    // lower serial.
    if (x->serial < y->serial)
        entries_.push_back({pairKey(x, y), x, y, trigger, m, point, normalTowardX});
    else
        entries_.push_back({pairKey(y, x), y, x, trigger, m, point, -normalTowardX});
}

void ContactTracker::collect(btDispatcher& dispatcher, const std::vector<CharacterController*>& controllers) {
    entries_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // A manifold belongs to one pair of colliders: its first touching
        // point says which; the points themselves are read only for news.
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            ColliderSlot* c0 = colliderAt(m->getBody0(), p.m_index0);
            ColliderSlot* c1 = colliderAt(m->getBody1(), p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool trigger = c0->trigger || c1->trigger;
            // A gap of 0.005 is a touch between solids but not with a trigger, which needs a
            // distance of zero or less.
            if (p.getDistance() > (trigger ? kTriggerTouch : kSolidTouch)) continue;
            addEntry(c0, c1, trigger, m, {}, {});
            break;
        }
    }
    for (CharacterController* cc : controllers) {
        ColliderSlot* self = cc->slot();
        if (!self) continue;
        // Only a controller that moved gets a new touch list. One that stood still keeps its last
        // touches, so its pairs live on and its next move doesn't report the same contacts as new
        // collisions.
        if (cc->movedSinceStep) {
            cc->touching.swap(cc->touchesSinceStep);
            cc->touchesSinceStep.clear();
            cc->movedSinceStep = false;
        }
        for (const CharacterController::Touch& t : cc->touching) addEntry(self, t.slot, false, nullptr, t.point, t.normal);
    }
    std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) { return x.key < y.key; });

    // Walk the old pairs and this step's groups of entries side by side.
    next_.clear();
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < entries_.size()) {
        // Entries with one key form the group [j, end): keys 5, 5, 9 with j = 0 give end = 2. A
        // pair can have several manifolds or controller touches, yet it gets one event.
        std::size_t end = j;
        while (end < entries_.size() && entries_[end].key == entries_[j].key) ++end;
        bool haveOld = i < pairs_.size();
        bool haveNew = j < entries_.size();
        // Both lists ascend, so an old key below the next new one no longer touches: with old keys
        // 4 and 9 and new key 9, pair 4 ends here. Solid pairs end without an event.
        if (haveOld && (!haveNew || pairs_[i].key < entries_[j].key)) {
            const Pair& old = pairs_[i++];
            if (old.trigger && old.entered) events_.push_back(makeEvent(Kind::TriggerExit, old));
            continue;
        }
        const Entry& e = entries_[j];
        Pair now{e.key, e.a, e.b, e.trigger, false};
        bool wasTouching = haveOld && pairs_[i].key == e.key;
        if (wasTouching) now.entered = pairs_[i++].entered;
        // The choice rests on entered, not on wasTouching: a trigger pair whose enter was never
        // delivered gets an enter again instead of a stay.
        if (now.trigger)
            events_.push_back(makeEvent(now.entered ? Kind::TriggerStay : Kind::TriggerEnter, now));
        else if (!wasTouching)
            events_.push_back(makeEvent(Kind::CollisionEnter, now, &entries_[j], &entries_[end - 1] + 1));
        next_.push_back(now);
        j = end;
    }
    // The merge appended to next_ in ascending key order, so the new pairs_ is sorted without
    // another sort.
    pairs_.swap(next_);
}

ContactTracker::Side ContactTracker::makeSide(ColliderSlot& s) {
    Side side;
    side.collider = s.collider;
    side.serial = s.serial;
    GameObject& o = s.collider->gameObject();
    side.receivers[0] = &o;
    if (s.body) {
        GameObject& bodyObject = s.body->rigidbody->gameObject();
        if (&bodyObject != &o) side.receivers[1] = &bodyObject;
    }
    return side;
}

void ContactTracker::contactsOf(const Entry& e, Collision& towardA, Collision& towardB) {
    if (!e.manifold) {
        towardA.contacts.push_back({e.point, e.normal, 0});
        towardB.contacts.push_back({e.point, -e.normal, 0});
        return;
    }
    const btPersistentManifold* m = e.manifold;
    for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& p = m->getContactPoint(j);
        if (p.getDistance() > kSolidTouch) continue;
        // Bullet's normal points from its second object toward its first.
        Vec3 n = bt::vec(p.m_normalWorldOnB);
        // The normal points toward the manifold's first object, which need not hold a. When it
        // holds b, the normal is turned round to point toward a.
        if (colliderAt(m->getBody0(), p.m_index0) != e.a) n = -n;
        Vec3 at = bt::vec(p.getPositionWorldOnB());
        towardA.contacts.push_back({at, n, p.getDistance()});
        towardB.contacts.push_back({at, -n, p.getDistance()});
    }
}

ContactTracker::Event ContactTracker::makeEvent(Kind kind, const Pair& p, const Entry* first, const Entry* last) const {
    Event e{kind, p.key, makeSide(*p.a), makeSide(*p.b), {}};
    if (kind != Kind::CollisionEnter) return e;
    Vec3 va = velocityOf(*p.a), vb = velocityOf(*p.b);
    auto fill = [](Collision& c, const ColliderSlot& other, Vec3 relative) {
        c.collider = other.collider;
        c.gameObject = &other.collider->gameObject();
        c.rigidbody = other.body ? other.body->rigidbody : nullptr;
        c.relativeVelocity = relative;
    };
    // Each side hears the other's velocity minus its own: with a at rest and b falling at (0, -3,
    // 0), a is told (0, -3, 0) and b is told (0, 3, 0).
    fill(e.a.told, *p.b, vb - va);
    fill(e.b.told, *p.a, va - vb);
    for (const Entry* x = first; x != last; ++x) contactsOf(*x, e.a.told, e.b.told);
    return e;
}

// Having a slot isn't enough: a collider switched off and on again has a new slot with a new
// serial, and events made for the old one must not reach it.
bool ContactTracker::alive(const Side& s) {
    ColliderSlot* slot = s.collider->slot();
    return slot && slot->serial == s.serial;
}

void ContactTracker::markEntered(std::uint64_t key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, [](const Pair& p, std::uint64_t k) { return p.key < k; });
    if (it != pairs_.end() && it->key == key) it->entered = true;
}

void ContactTracker::deliver() {
    std::size_t next = 0;
    for (;;) {
        if (!pending_.empty()) {
            // The event is moved out before it fires, because its hooks may remove more colliders
            // and so add to pending_.
            Event e = std::move(pending_.front());
            pending_.pop_front();
            fire(e);
            continue;
        }
        if (next >= events_.size()) break;
        const Event& e = events_[next++];
        // A collider switched off by an earlier hook has had its exit already.
        if (e.kind != Kind::TriggerExit && (!alive(e.a) || !alive(e.b))) continue;
        // Marked before the hooks run: if one of them switches a collider off, colliderRemoved()
        // sees the enter as delivered and queues the matching exit.
        if (e.kind == Kind::TriggerEnter) markEntered(e.key);
        fire(e);
    }
    events_.clear();
}

void ContactTracker::fire(const Event& e) {
    tell(e.a, e.b, e.kind);
    tell(e.b, e.a, e.kind);
}

void ContactTracker::tell(const Side& receiver, const Side& other, Kind kind) {
    for (const auto& object : receiver.receivers) {
        if (!object || object->destroyed() || !object->activeInHierarchy()) continue;
        const auto& components = object->components();
        // By index: a hook may add components.
        for (std::size_t i = 0; i < components.size(); ++i) {
            // This copy keeps the component alive through its own hook, even if the hook takes it
            // off the object.
            std::shared_ptr<Component> c = components[i];
            if (!c->awakened() || c->destroyed()) continue;
            switch (kind) {
                case Kind::TriggerEnter: c->onTriggerEnter(*other.collider); break;
                case Kind::TriggerStay: c->onTriggerStay(*other.collider); break;
                case Kind::TriggerExit: c->onTriggerExit(*other.collider); break;
                case Kind::CollisionEnter: c->onCollisionEnter(receiver.told); break;
            }
        }
    }
}

void ContactTracker::colliderRemoved(ColliderSlot& slot) {
    auto it = pairs_.begin();
    while (it != pairs_.end()) {
        if (it->a != &slot && it->b != &slot) {
            ++it;
            continue;
        }
        if (it->trigger && it->entered) {
            // Built while the slot still names its body, so callers must unplace the slot only
            // afterwards. The event copies the collider, serial and objects and doesn't refer to
            // the slot.
            Event e = makeEvent(Kind::TriggerExit, *it);
            for (Side* side : {&e.a, &e.b}) {
                e.keep.push_back(side->collider->shared_from_this());
                for (GameObject* o : side->receivers)
                    if (o) e.keep.push_back(o->shared_from_this());
            }
            pending_.push_back(std::move(e));
        }
        it = pairs_.erase(it);
    }
}

}  // namespace st
