#include "platform/engine/delayed_calls.h"

#include <algorithm>

namespace st {

void DelayedCalls::schedule(Owner owner, std::string name, double due, double period, std::function<void()> fn) {
    std::uint64_t id = nextId_++;
    entries_.emplace(id, Entry{owner, std::move(name), due, period, std::move(fn)});
    byOwner_[owner].push_back(id);
    heap_.push({due, nextSeq_++, id});
}

void DelayedCalls::forget(std::uint64_t id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    auto owned = byOwner_.find(it->second.owner);
    if (owned != byOwner_.end()) {
        auto& ids = owned->second;
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        if (ids.empty()) byOwner_.erase(owned);
    }
    entries_.erase(it);
}

void DelayedCalls::cancel(Owner owner, const std::string& name) {
    auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return;
    std::vector<std::uint64_t> doomed;
    for (auto id : owned->second)
        if (entries_.at(id).name == name) doomed.push_back(id);
    for (auto id : doomed) forget(id);
}

void DelayedCalls::cancelAll(Owner owner) {
    auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return;
    for (auto id : owned->second) entries_.erase(id);
    byOwner_.erase(owned);
}

bool DelayedCalls::isPending(Owner owner, const std::string& name) const {
    auto owned = byOwner_.find(owner);
    if (owned == byOwner_.end()) return false;
    for (auto id : owned->second)
        if (entries_.at(id).name == name) return true;
    return false;
}

bool DelayedCalls::isPending(Owner owner) const { return byOwner_.count(owner) > 0; }

void DelayedCalls::runDue(double now) {
    while (!heap_.empty() && heap_.top().due <= now) {
        HeapItem item = heap_.top();
        heap_.pop();
        auto it = entries_.find(item.id);
        // Cancelled, or a stale heap item of a call that was moved on.
        if (it == entries_.end() || it->second.due != item.due) continue;
        Entry& e = it->second;
        std::function<void()> fn = e.fn;  // the call may cancel itself
        if (e.period >= 0) {
            // A period of 0 repeats once a frame rather than forever in this one.
            e.due = e.period > 0 ? e.due + e.period : now + 1e-9;
            heap_.push({e.due, nextSeq_++, item.id});
        } else {
            forget(item.id);
        }
        fn();
    }
}

}  // namespace st
