/*
 * Runs coroutines in slices: a started one executes at once up to its first wait, and a pass made
 * for each frame resumes those whose wait is over. After a slice the entry is either ended or
 * settled, which turns its wait into an absolute due time stamped with the current frame. Stopping
 * and ending only mark entries done. They are erased once no resume is on the stack, because outer
 * calls still hold indexes into the list.
 */
#include "platform/engine/routine_scheduler.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace bl {
namespace {
// Frame times are floats summed into doubles; a wait that is due "now" must not slip a frame
// because the sum came out a hair short.
constexpr double kTimeTolerance = 1e-5;
}  // namespace

RoutineScheduler::~RoutineScheduler() { clear(); }

RoutineId RoutineScheduler::start(Component& owner, Routine routine, bool endsOnDeactivate, const Time& time) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (endsOnDeactivate && !owner.gameObject().activeInHierarchy()) {
        log::warning("Routine of " + std::string(owner.className()) + " on " + owner.gameObject().name() +
                     " not started: the object is inactive");
        // The handle was already released from the Routine, so its destructor no longer frees the
        // frame.
        h.destroy();
        return {};
    }
    std::uint64_t id = nextId_++;
    entries_.push_back(Entry{id, &owner, h, endsOnDeactivate});
    ++resumeDepth_;
    resume(entries_.size() - 1, time);
    --resumeDepth_;
    // A routine started from inside another gets here at depth 1 or more and leaves the erasing to
    // the outermost call.
    if (resumeDepth_ == 0) compact();
    return {id};
}

void RoutineScheduler::resume(std::size_t index, const Time& time) {
    // By index, not by reference: the routine may start others, which can move the entries.
    Routine::Handle h = entries_[index].handle;
    entries_[index].running = true;
    h.resume();
    // Looked up again after the resume, since a nested start may have reallocated the list.
    Entry& e = entries_[index];
    e.running = false;
    if (h.done() || e.stopRequested)
        finish(e);
    else
        settle(e, time);
}

void RoutineScheduler::settle(Entry& e, const Time& time) {
    WaitState& w = e.handle.promise().wait;
    if (w.relative) {
        if (w.kind == WaitKind::ScaledSeconds) w.seconds += time.time;
        if (w.kind == WaitKind::RealSeconds) w.seconds += time.realtimeSinceStartup;
        // Cleared so the start time is added once: waitSeconds(0.5) settled at time 10.0 is due at
        // 10.5.
        w.relative = false;
    }
    e.suspendedAtFrame = time.frameCount;
}

bool RoutineScheduler::ready(Entry& e, const Time& time) const {
    // Never resumed twice in one frame: a wait begun this frame is looked at from the next.
    if (time.frameCount <= e.suspendedAtFrame) return false;
    const WaitState& w = e.handle.promise().wait;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::Frame: return true;
        case WaitKind::ScaledSeconds: return time.time + kTimeTolerance >= w.seconds;
        case WaitKind::RealSeconds: return time.realtimeSinceStartup + kTimeTolerance >= w.seconds;
        case WaitKind::Until: return w.predicate(w.predicateContext);
        // Id 0 and ids already erased count as ended, so such a wait lasts only until the next
        // frame.
        case WaitKind::Routine: return !isRunning({w.routineId});
    }
    return true;
}

void RoutineScheduler::resumeAll(const Time& time) {
    ++resumeDepth_;
    // Routines started during the pass land beyond n; they have already run to their first wait.
    std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!entries_[i].done && !entries_[i].running && ready(entries_[i], time)) resume(i, time);
    --resumeDepth_;
    if (resumeDepth_ == 0) compact();
}

void RoutineScheduler::finish(Entry& e) {
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.done = true;
}

void RoutineScheduler::end(Entry& e) {
    // A routine cannot be destroyed from inside itself: it ends when it next suspends.
    if (e.running)
        e.stopRequested = true;
    else
        finish(e);
}

void RoutineScheduler::stop(RoutineId id) {
    for (Entry& e : entries_)
        if (e.id == id.value && !e.done) end(e);
    if (resumeDepth_ == 0) compact();
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (Entry& e : entries_)
        if (e.owner == &owner && !e.done) end(e);
    if (resumeDepth_ == 0) compact();
}

void RoutineScheduler::stopForDeactivation(const GameObject& object) {
    for (Entry& e : entries_)
        if (!e.done && e.endsOnDeactivate && &e.owner->gameObject() == &object) end(e);
    if (resumeDepth_ == 0) compact();
}

// A running routine that was asked to stop still counts as running until it suspends.
bool RoutineScheduler::isRunning(RoutineId id) const {
    for (const Entry& e : entries_)
        if (e.id == id.value) return !e.done;
    return false;
}

// Handles do not own their frames, so each must be destroyed before the entries go.
void RoutineScheduler::clear() {
    for (Entry& e : entries_) finish(e);
    entries_.clear();
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.done; }));
}

void RoutineScheduler::compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.done; });
}

}  // namespace bl
