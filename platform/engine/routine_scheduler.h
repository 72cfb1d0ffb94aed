#pragma once
// Owns the routines of one scene and resumes them once a frame.

#include <cstdint>
#include <vector>

#include "platform/engine/routine.h"

namespace bl {

class Component;
class GameObject;
struct Time;

class RoutineScheduler {
public:
    /// Room for the routines a busy scene runs at once: a frame that starts one more than ever
    /// before (a hit's pause, a popup's fade) does not allocate.
    RoutineScheduler() { entries_.reserve(128); }
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId start(Component& owner, Routine routine, bool endsOnDeactivate, const Time& time);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    /// Ends the routines that end when the object goes inactive (not its delayed calls).
    void stopForDeactivation(const GameObject& object);
    bool isRunning(RoutineId id) const;
    void resumeAll(const Time& time);
    void clear();
    std::size_t count() const;

private:
    struct Entry {
        std::uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool endsOnDeactivate;
        bool running = false;
        bool stopRequested = false;
        bool done = false;
        std::int64_t suspendedAtFrame = 0;
    };
    void settle(Entry& e, const Time& time);
    bool ready(Entry& e, const Time& time) const;
    void finish(Entry& e);
    /// Runs the routine of entries_[index] to its next wait, then ends or settles it.
    void resume(std::size_t index, const Time& time);
    /// Ends a routine now, or once it suspends when it is the one running.
    void end(Entry& e);
    void compact();

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
};

}  // namespace bl
