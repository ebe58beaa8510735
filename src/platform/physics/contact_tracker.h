#pragma once
// Turns the pairs that touch after a physics step into trigger enter, stay
// and exit hooks and collision-enter hooks, by comparing them with the pairs
// of the step before. Internal to the physics layer.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/physics/collision.h"
#include "platform/physics/world_internals.h"

namespace st {

class CharacterController;
class GameObject;

class ContactTracker {
public:
    // This step's touching pairs: Bullet's contact manifolds and what the
    // controllers' moves ran into.
    void collect(btDispatcher& dispatcher, const std::vector<CharacterController*>& controllers);
    // The hooks, one after another; exits caused meanwhile come right after
    // the hook that caused them.
    void deliver();
    // A collider leaves the world: its trigger pairs end (delivered at the
    // next deliver()).
    void colliderRemoved(ColliderSlot& slot);
    void dropPending() { pending_.clear(); }
    std::size_t pairCount() const { return pairs_.size(); }

private:
    enum class Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    // One touching manifold (or one controller touch) of a pair.
    struct Entry {
        std::uint64_t key;
        ColliderSlot* a;  // the lower serial
        ColliderSlot* b;
        bool trigger;
        const btPersistentManifold* manifold;  // null for a controller's touch
        Vec3 point;                            // a controller's touch
        Vec3 normal;                           // from b toward a
    };
    struct Pair {
        std::uint64_t key;
        ColliderSlot* a;
        ColliderSlot* b;
        bool trigger;
        bool entered;  // its trigger-enter has been delivered
    };
    struct Side {
        Collider* collider = nullptr;
        std::uint32_t serial = 0;
        // The collider's object, and its body's object when that is another.
        GameObject* receivers[2] = {nullptr, nullptr};
        Collision told;  // what this side hears of the other (collisions)
    };
    struct Event {
        Kind kind;
        std::uint64_t key;
        Side a, b;
        // Exits of colliders that left the world are told later: they keep
        // what they name alive until then.
        std::vector<std::shared_ptr<void>> keep;
    };

    void addEntry(ColliderSlot* x, ColliderSlot* y, bool trigger, const btPersistentManifold* m, Vec3 point,
                  Vec3 normalTowardX);
    Event makeEvent(Kind kind, const Pair& p, const Entry* first = nullptr, const Entry* last = nullptr) const;
    static Side makeSide(ColliderSlot& s);
    static void contactsOf(const Entry& e, Collision& towardA, Collision& towardB);
    static bool alive(const Side& s);
    void fire(const Event& e);
    static void tell(const Side& receiver, const Side& other, Kind kind);
    void markEntered(std::uint64_t key);

    std::vector<Entry> entries_;
    std::vector<Pair> pairs_, next_;
    std::vector<Event> events_;
    std::deque<Event> pending_;
};

}  // namespace st
