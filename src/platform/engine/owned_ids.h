#pragma once
// Which ids each owner holds, so delayed calls and routines can be found and
// dropped by their component and name.
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace st {

template <class Owner, class Id>
class OwnedIds {
public:
    void add(Owner owner, Id id) { byOwner_[owner].push_back(id); }

    void remove(Owner owner, Id id) {
        auto it = byOwner_.find(owner);
        if (it == byOwner_.end()) return;
        auto& ids = it->second;
        ids.erase(std::remove(ids.begin(), ids.end(), id), ids.end());
        if (ids.empty()) byOwner_.erase(it);
    }

    void forget(Owner owner) { byOwner_.erase(owner); }

    bool has(Owner owner) const { return byOwner_.count(owner) > 0; }

    // A copy, so the caller may drop ids while walking it.
    template <class Pred>
    std::vector<Id> matching(Owner owner, Pred pred) const {
        std::vector<Id> out;
        if (auto it = byOwner_.find(owner); it != byOwner_.end())
            for (Id id : it->second)
                if (pred(id)) out.push_back(id);
        return out;
    }

    template <class Pred>
    bool any(Owner owner, Pred pred) const {
        auto it = byOwner_.find(owner);
        return it != byOwner_.end() && std::any_of(it->second.begin(), it->second.end(), pred);
    }

    std::vector<Id> all(Owner owner) const {
        return matching(owner, [](Id) { return true; });
    }

private:
    std::unordered_map<Owner, std::vector<Id>> byOwner_;
};

}  // namespace st
