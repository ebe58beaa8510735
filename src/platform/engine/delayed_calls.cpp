/*
 * Runs callbacks once their due time has passed. entries_ holds the calls by id, owned_ finds the
 * ids of an owner, and heap_ brings up the next one due. Cancelling touches only the first two;
 * the heap item stays behind until runDue pops it and finds no entry. Both must therefore change
 * together, as lookups by name expect an entry for each owned id.
 */
#include "platform/engine/delayed_calls.h"

#include <algorithm>

namespace st {

void DelayedCalls::schedule(Owner owner, std::string name, double due, double period, std::function<void()> fn) {
    std::uint64_t id = nextId_++;
    entries_.emplace(id, Entry{owner, std::move(name), due, period, std::move(fn)});
    owned_.add(owner, id);
    heap_.push({due, nextSeq_++, id});
}

void DelayedCalls::forget(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    owned_.remove(it->second.owner, id);
    entries_.erase(it);
}

void DelayedCalls::cancel(Owner owner, const std::string& name) {
    for (auto id : owned_.matching(owner, [&](std::uint64_t id) { return entries_.at(id).name == name; })) forget(id);
}

void DelayedCalls::cancelAll(Owner owner) {
    // Skips forget, because the owner's whole index is dropped in one go below.
    for (auto id : owned_.all(owner)) entries_.erase(id);
    owned_.forget(owner);
}

bool DelayedCalls::isPending(Owner owner, const std::string& name) const {
    return owned_.any(owner, [&](std::uint64_t id) { return entries_.at(id).name == name; });
}

bool DelayedCalls::isPending(Owner owner) const { return owned_.has(owner); }

void DelayedCalls::runDue(double now) {
    while (!heap_.empty() && heap_.top().due <= now) {
        HeapItem item = heap_.top();
        heap_.pop();
        auto it = entries_.find(item.id);
        // Cancelled, or a stale heap item of a call that was moved on.
        if (it == entries_.end() || it->second.due != item.due) continue;
        Entry& e = it->second;
        std::function<void()> fn = e.fn;  // the call may cancel itself
        // A late repeating call catches up: due at 1.0 with period 0.5 and now 2.2, it runs for
        // 1.0, 1.5 and 2.0, then waits for 2.5.
        if (e.period >= 0) {
            // A period of 0 repeats once a frame rather than forever in this one.
            e.due = e.period > 0 ? e.due + e.period : now + 1e-9;
            heap_.push({e.due, nextSeq_++, item.id});
        } else {
            forget(item.id);
        }
        // Comes last because the callback may schedule or cancel calls, after which `e` and `it`
        // may no longer be valid.
        fn();
    }
}

}  // namespace st
