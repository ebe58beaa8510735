#pragma once
// Delayed and repeating calls keyed by (owner, name), due in game time.
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/owned_ids.h"

namespace st {

class DelayedCalls {
public:
    using Owner = const void*;

    // period < 0: a single call; period >= 0: repeats every period after the first.
    void schedule(Owner owner, std::string name, double due, double period, std::function<void()> fn);
    void cancel(Owner owner, const std::string& name);
    void cancelAll(Owner owner);
    bool isPending(Owner owner, const std::string& name) const;
    bool isPending(Owner owner) const;
    std::size_t pendingCount() const { return entries_.size(); }

    // Runs every call due at `now`, earliest first, each at most until it is
    // no longer due. Calls scheduled meanwhile for `now` or earlier also run.
    void runDue(double now);

private:
    struct Entry {
        Owner owner;
        std::string name;
        double due;
        double period;
        std::function<void()> fn;
    };
    struct HeapItem {
        double due;
        std::uint64_t seq;
        std::uint64_t id;
        bool operator>(const HeapItem& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    void forget(std::uint64_t id);

    std::priority_queue<HeapItem, std::vector<HeapItem>, std::greater<>> heap_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    OwnedIds<Owner, std::uint64_t> owned_;
    std::uint64_t nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
};

}  // namespace st
