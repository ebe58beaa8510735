#pragma once
// Keeps suspended routines and resumes the ones whose wait is over.
#include <cstdint>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/owned_ids.h"
#include "platform/engine/routine.h"

namespace st {

class Log;

class RoutineRunner {
public:
    using Owner = const void*;
    using Id = std::uint64_t;

    // Runs the routine up to its first wait; returns 0 when it finished at once.
    Id start(Owner owner, std::string name, Routine routine, double now, long frame);
    void stop(Id id);
    void stop(Owner owner, const std::string& name);
    void stopAll(Owner owner);
    bool isRunning(Owner owner, const std::string& name) const;
    std::size_t count() const { return entries_.size(); }

    // Resumes every routine whose wait has ended by game time `now` in `frame`.
    void resumeDue(double now, long frame);

    void setLog(Log* log) { log_ = log; }

private:
    struct Entry {
        Routine::Handle handle;
        Owner owner;
        std::string name;
        long suspendedInFrame = 0;
        double wakeAt = 0;
        bool running = false;
        bool stopRequested = false;
    };
    struct TimeItem {
        double wakeAt;
        std::uint64_t seq;
        Id id;
        bool operator>(const TimeItem& o) const { return wakeAt != o.wakeAt ? wakeAt > o.wakeAt : seq > o.seq; }
    };
    // Resumes one routine and files it under its next wait (or ends it).
    void step(Id id, double now, long frame);
    void file(Id id, Entry& e, double now, long frame);
    void destroy(Id id);

    std::unordered_map<Id, Entry> entries_;
    OwnedIds<Owner, Id> owned_;
    std::priority_queue<TimeItem, std::vector<TimeItem>, std::greater<>> timed_;
    std::vector<Id> frameWaiters_;
    std::vector<Id> predicateWaiters_;
    Id nextId_ = 1;
    std::uint64_t nextSeq_ = 1;
    Log* log_ = nullptr;
};

}  // namespace st
