/*
 * Forwards a component's requests to the scene and engine of its owner, so most calls need an
 * owner first. Switching on or off reaches the scene only in the states where hooks are due.
 * Routines and delayed calls share the scene's routine runner, a delayed call being a small
 * coroutine around a wait.
 */
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace bl {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }
const Time& Component::time() const { return engine().time(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before awake, or once destruction is requested, only the flag changes. Enabling under an
    // inactive object also stops at the flag.
    if (!owner_ || !awoken_ || destroyRequested_) return;
    if (enabled && owner_->activeInHierarchy())
        scene().enableComponent(*this);
    else if (!enabled)
        scene().disableComponent(*this);
}

RoutineId Component::startRoutine(Routine routine) {
    return scene().routines().start(*this, std::move(routine), true, time());
}

void Component::stopRoutine(RoutineId id) { scene().routines().stop(id); }
void Component::stopAllRoutines() { scene().routines().stopAll(*this); }
bool Component::isRunning(RoutineId id) const { return scene().routines().isRunning(id); }

namespace {
// fn is taken by value so that it lives in the coroutine's frame after invoke has returned.
Routine delayedCall(std::function<void()> fn, double delay) {
    co_await waitSeconds(delay);
    fn();
}
// With a delay of 2 and an interval of 0.5, the first call is due at 2 seconds and the next half a
// second later.
Routine repeatingCall(std::function<void()> fn, double delay, double interval) {
    co_await waitSeconds(delay);
    for (;;) {
        fn();
        co_await waitSeconds(interval);
    }
}
}  // namespace

RoutineId Component::invoke(std::function<void()> fn, double delaySeconds) {
    // The false lets the call outlive deactivation, unlike the true in startRoutine.
    return scene().routines().start(*this, delayedCall(std::move(fn), delaySeconds), false, time());
}

RoutineId Component::invokeRepeating(std::function<void()> fn, double delaySeconds, double intervalSeconds) {
    // A zero interval would call every frame forever, never what an author means.
    if (intervalSeconds <= 0.0) intervalSeconds = time().fixedDeltaTime;
    return scene().routines().start(*this, repeatingCall(std::move(fn), delaySeconds, intervalSeconds), false, time());
}

}  // namespace bl
