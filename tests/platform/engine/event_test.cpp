/*
 * Checks that an event keeps a correct list of subscribers when threads add to it at once, when an
 * owner is destroyed and when a handler unsubscribes during a call. Counters changed by the
 * handlers show who was called.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"

namespace bl {
namespace {

TEST(EventTest, SubscribersFromManyThreadsAllArrive) {
    Event<int> event;
    std::atomic<int> total{0};
    std::vector<std::thread> threads;
    // Sized beforehand so that each thread writes only its own eight elements and needs no lock.
    std::vector<SubscriptionId> ids(64);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 8; ++i)
                ids[static_cast<std::size_t>(t * 8 + i)] = event.subscribe([&](int v) { total += v; });
        });
    // Invoking while others subscribe sees a consistent list each time.
    for (int i = 0; i < 100; ++i) event.invoke(0);
    for (auto& th : threads) th.join();
    EXPECT_EQ(event.subscriberCount(), 64u);
    event.invoke(1);
    EXPECT_EQ(total.load(), 64);
    // Half of the 64 handlers go, so the next call adds 32 to the total of 64.
    for (int i = 0; i < 32; ++i) event.unsubscribe(ids[static_cast<std::size_t>(i)]);
    event.invoke(1);
    EXPECT_EQ(total.load(), 96);
}

TEST(EventTest, HandlerOfADestroyedOwnerIsSkipped) {
    struct Owner : Component {};
    Engine engine;
    engine.setBuildList({{"A", [](Scene&) {}}});
    engine.startScene(0);
    GameObject& o = engine.activeScene().createObject("O");
    Owner* owner = o.addComponent<Owner>();
    Event<> event;
    int calls = 0;
    event.subscribe(*owner, [&] { ++calls; });
    event.invoke();
    engine.activeScene().destroy(o);
    // The destruction is carried out in this frame, after which the handler must no longer run.
    engine.runFrame(0);
    event.invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.subscriberCount(), 0u);
}

TEST(EventTest, UnsubscribingDuringInvokeDoesNotDisturbIt) {
    Event<> event;
    int a = 0, b = 0;
    // Declared before the first handler, which captures it by reference; it is filled in below,
    // before the event is invoked.
    SubscriptionId second;
    event.subscribe([&] {
        ++a;
        event.unsubscribe(second);
    });
    second = event.subscribe([&] { ++b; });
    event.invoke();
    event.invoke();
    EXPECT_EQ(a, 2);
    // The handler removed during the first call still runs in that call and is gone from the
    // second.
    EXPECT_EQ(b, 1);
}

}  // namespace
}  // namespace bl
