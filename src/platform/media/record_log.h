#pragma once
// What a headless component would have shown or played, kept for tests and
// the headless runner. Bounded, so a long run does not grow without end.
#include <cstddef>
#include <deque>
#include <functional>

namespace st {

template <class T>
class RecordLog {
public:
    explicit RecordLog(std::size_t capacity = 4096) : capacity_(capacity) {}

    void add(T entry) {
        entries_.push_back(std::move(entry));
        if (entries_.size() > capacity_) entries_.pop_front();
        ++total_;
    }
    const std::deque<T>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const T& back() const { return entries_.back(); }
    // Entries ever added, including the ones that fell off the front.
    std::size_t total() const { return total_; }
    void clear() { entries_.clear(); }
    int count(const std::function<bool(const T&)>& match) const {
        int n = 0;
        for (const T& e : entries_)
            if (match(e)) ++n;
        return n;
    }

private:
    std::size_t capacity_;
    std::deque<T> entries_;
    std::size_t total_ = 0;
};

}  // namespace st
