#pragma once
// Class-wide events. The subscriber list is immutable and replaced by compare-and-swap, so a
// subscription from any thread never races an invocation in progress: it sees the list as it
// was when it began.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/ref.h"

namespace bl {

#if defined(__EMSCRIPTEN__) && !defined(__cpp_lib_atomic_shared_ptr)
// The web build's standard library has no atomic shared_ptr yet, and its page has one thread:
// a plain holder with the same three calls serves.
template <class T>
class AtomicSharedPtr {
public:
    AtomicSharedPtr(std::shared_ptr<T> p) : p_(std::move(p)) {}
    std::shared_ptr<T> load(std::memory_order) const { return p_; }
    bool compare_exchange_weak(std::shared_ptr<T>& expected, std::shared_ptr<T> desired, std::memory_order,
                               std::memory_order) {
        if (p_ != expected) {
            expected = p_;
            return false;
        }
        p_ = std::move(desired);
        return true;
    }

private:
    std::shared_ptr<T> p_;
};
#else
template <class T>
using AtomicSharedPtr = std::atomic<std::shared_ptr<T> >;
#endif

struct SubscriptionId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : list_(std::make_shared<const List>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionId subscribe(Handler handler) { return add(std::move(handler), {}, false); }
    /// The handler is skipped, and dropped, once the owner has been destroyed.
    template <class Owner>
    SubscriptionId subscribe(const Owner& owner, Handler handler) {
        return add(std::move(handler), owner.lifetime().watch(), true);
    }

    void unsubscribe(SubscriptionId id) {
        replace([&](List& l) { std::erase_if(l, [&](const Entry& e) { return e.id == id.value; }); });
    }
    void clear() {
        replace([](List& l) { l.clear(); });
    }

    void invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = list_.load(std::memory_order_acquire);
        bool stale = false;
        for (const Entry& e : *snapshot) {
            if (e.owned && e.owner.expired()) {
                stale = true;
                continue;
            }
            e.handler(args...);
        }
        if (stale) const_cast<Event*>(this)->dropExpired();
    }
    void operator()(Args... args) const { invoke(args...); }

    std::size_t subscriberCount() const { return list_.load(std::memory_order_acquire)->size(); }

private:
    struct Entry {
        std::uint64_t id;
        Handler handler;
        std::weak_ptr<const char> owner;
        bool owned;
    };
    using List = std::vector<Entry>;

    SubscriptionId add(Handler handler, std::weak_ptr<const char> owner, bool owned) {
        static std::atomic<std::uint64_t> nextId{1};
        std::uint64_t id = nextId.fetch_add(1, std::memory_order_relaxed);
        replace([&](List& l) { l.push_back(Entry{id, handler, owner, owned}); });
        return {id};
    }
    void dropExpired() {
        replace([](List& l) { std::erase_if(l, [](const Entry& e) { return e.owned && e.owner.expired(); }); });
    }
    template <class Edit>
    void replace(Edit edit) {
        std::shared_ptr<const List> old = list_.load(std::memory_order_acquire);
        for (;;) {
            auto next = std::make_shared<List>(*old);
            edit(*next);
            std::shared_ptr<const List> desired = std::move(next);
            if (list_.compare_exchange_weak(old, desired, std::memory_order_acq_rel, std::memory_order_acquire)) return;
        }
    }

    AtomicSharedPtr<const List> list_;
};

}  // namespace bl
