#pragma once
// Timed routines as C++20 coroutines. A routine is a member function returning Routine that
// co_awaits the waits below; Component::startRoutine runs it at once up to its first wait and
// the scene resumes it between update and late update. Scaled waits stop with time scale 0.
//
//     bl::Routine Quelm_Thing::blink() {
//         for (int i = 0; i < 3; ++i) { body->setEnabled(false); co_await bl::waitSeconds(0.1); ... }
//     }

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

namespace bl {

enum class WaitKind : std::uint8_t { None, Frame, ScaledSeconds, RealSeconds, Until, Routine };

/// What a suspended routine waits for. Seconds are relative when set by an awaiter and made
/// absolute by the scheduler when it takes the routine back.
struct WaitState {
    WaitKind kind = WaitKind::None;
    bool relative = false;
    double seconds = 0.0;
    bool (*predicate)(const void*) = nullptr;
    const void* predicateContext = nullptr;
    std::uint64_t routineId = 0;
};

/// Coroutine frames come from free lists kept per size: a routine started every near miss or
/// every blink reuses the frame of the last one instead of asking the heap each time.
void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* frame, std::size_t size) noexcept;

class Routine {
public:
    struct promise_type {
        static void* operator new(std::size_t size) { return allocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { freeRoutineFrame(frame, size); }

        WaitState wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // A routine that throws is a bug in the routine; failing loudly beats running on in a
        // half-done state.
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

/// A started routine, for stopping it or waiting for it.
struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

namespace detail {
struct SetWait {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = state; }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resumes in the next frame.
inline detail::SetWait nextFrame() { return {{WaitKind::Frame}}; }
/// Resumes once this many seconds of scaled time have passed (never while time scale is 0).
inline detail::SetWait waitSeconds(double seconds) { return {{WaitKind::ScaledSeconds, true, seconds}}; }
/// Resumes once this many seconds of real time have passed, whatever the time scale.
inline detail::SetWait waitRealSeconds(double seconds) { return {{WaitKind::RealSeconds, true, seconds}}; }
/// Resumes when the other routine has ended (or was never running).
inline detail::SetWait waitFor(RoutineId other) {
    detail::SetWait w{{WaitKind::Routine}};
    w.state.routineId = other.value;
    return w;
}

/// Resumes in the first frame in which the condition holds; checked once a frame.
template <class F>
requires std::is_invocable_r_v<bool, const F&>
struct WaitUntil {
    F condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const noexcept {
        WaitState& w = h.promise().wait;
        w = WaitState{WaitKind::Until};
        // The awaiter lives in the coroutine frame for as long as the routine waits on it.
        w.predicate = [](const void* ctx) { return static_cast<const F*>(ctx)->operator()(); };
        w.predicateContext = &condition;
    }
    void await_resume() const noexcept {}
};
template <class F>
WaitUntil<std::decay_t<F>> waitUntil(F&& condition) {
    return {std::forward<F>(condition)};
}

}  // namespace bl
