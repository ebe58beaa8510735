/*
 * Drives suspended coroutines through one cycle: start() or resumeDue() calls step(), which
 * resumes the handle, then either destroys the entry or files its id under the wait it asked for.
 * Waits sit in a time-ordered queue and two id lists, while entries_ holds the routines
 * themselves. Stopping a routine leaves its id in those queues, so code that takes an id from one
 * must look it up again and skip it when the entry is gone.
 */
#include "platform/engine/routine_runner.h"

#include <algorithm>

#include "platform/engine/log.h"

namespace st {

RoutineRunner::Id RoutineRunner::start(Owner owner, std::string name, Routine routine, double now, long frame) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    // Ids count up and are not reused, so a stale id left in a queue cannot match a later routine.
    Id id = nextId_++;
    entries_.emplace(id, Entry{h, owner, std::move(name)});
    owned_.add(owner, id);
    step(id, now, frame);
    return entries_.count(id) ? id : 0;
}

void RoutineRunner::step(Id id, double now, long frame) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    it->second.running = true;
    Routine::Handle h = it->second.handle;
    // Clears the wait that just ended, so its delay or predicate is not filed a second time.
    h.promise().wait = {};
    h.resume();
    // The routine may have started others, so look the entry up again.
    it = entries_.find(id);
    // The entry is still there even if the routine stopped itself, because destroy() only sets
    // stopRequested while running is true.
    Entry& e = it->second;
    e.running = false;
    if (h.promise().error) {
        if (log_) {
            try {
                std::rethrow_exception(h.promise().error);
            } catch (const std::exception& ex) {
                log_->error("routine " + e.name + " failed: " + ex.what());
            } catch (...) {
                log_->error("routine " + e.name + " failed");
            }
        }
        destroy(id);
        return;
    }
    // Honours a stop that destroy() put off during the resume; running is false by now, so this
    // call really frees the routine.
    if (h.done() || e.stopRequested) {
        destroy(id);
        return;
    }
    file(id, e, now, frame);
}

void RoutineRunner::file(Id id, Entry& e, double now, long frame) {
    e.suspendedInFrame = frame;
    const RoutineWait& w = e.handle.promise().wait;
    switch (w.kind) {
        case RoutineWait::Seconds:
            // At game time 10.0 a wait of 2.5 seconds gives wakeAt 12.5; nextSeq_ keeps equal wake
            // times in filing order.
            e.wakeAt = now + w.seconds;
            timed_.push({e.wakeAt, nextSeq_++, id});
            break;
        case RoutineWait::Until:
            predicateWaiters_.push_back(id);
            break;
        case RoutineWait::Frame:
        case RoutineWait::None:
            frameWaiters_.push_back(id);
            break;
    }
}

void RoutineRunner::destroy(Id id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    if (it->second.running) {
        // Stopped from inside itself: finish the step first.
        it->second.stopRequested = true;
        return;
    }
    it->second.handle.destroy();
    // owned_ and entries_ must lose the id together, since the name look-ups use entries_.at(),
    // which throws on a missing id.
    owned_.remove(it->second.owner, id);
    entries_.erase(it);
}

void RoutineRunner::stop(Id id) { destroy(id); }

void RoutineRunner::stop(Owner owner, const std::string& name) {
    for (Id id : owned_.matching(owner, [&](Id id) { return entries_.at(id).name == name; })) destroy(id);
}

void RoutineRunner::stopAll(Owner owner) {
    for (Id id : owned_.all(owner)) destroy(id);
}

bool RoutineRunner::isRunning(Owner owner, const std::string& name) const {
    return owned_.any(owner, [&](Id id) {
        const Entry& e = entries_.at(id);
        // A routine that stopped itself but has not yet suspended counts as no longer running.
        return e.name == name && !e.stopRequested;
    });
}

void RoutineRunner::resumeDue(double now, long frame) {
    std::vector<Id> ready;
    // Time waits: a wait never ends in the frame it began.
    std::vector<TimeItem> deferred;
    while (!timed_.empty() && timed_.top().wakeAt <= now) {
        TimeItem item = timed_.top();
        timed_.pop();
        auto it = entries_.find(item.id);
        if (it == entries_.end() || it->second.wakeAt != item.wakeAt) continue;
        // A zero-second wait begun in frame 7 is already due in frame 7, but is held back until
        // frame 8.
        if (it->second.suspendedInFrame >= frame) {
            deferred.push_back(item);
            continue;
        }
        ready.push_back(item.id);
    }
    // Put back only after the loop; pushed inside it, a due item would be popped again without
    // end.
    for (auto& d : deferred) timed_.push(d);

    std::vector<Id> frames;
    frames.swap(frameWaiters_);
    for (Id id : frames) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        if (it->second.suspendedInFrame >= frame)
            frameWaiters_.push_back(id);
        else
            ready.push_back(id);
    }

    std::vector<Id> preds;
    preds.swap(predicateWaiters_);
    for (Id id : preds) {
        auto it = entries_.find(id);
        if (it == entries_.end()) continue;
        const auto& pred = it->second.handle.promise().wait.predicate;
        // A missing predicate counts as met.
        if (it->second.suspendedInFrame < frame && (!pred || pred()))
            ready.push_back(id);
        else
            predicateWaiters_.push_back(id);
    }

    // Stepping starts once the queues are settled, so new waits go into the live lists for a later
    // call. An earlier routine may stop a later one in ready; step() then finds no entry and
    // returns.
    for (Id id : ready) step(id, now, frame);
}

}  // namespace st
