#pragma once
// A traffic run for the run tests: the real run scene (the template's highway and screens, the
// game-play handler and the pause menu) with the real player vehicles, the real Bullet world, a
// real store in a temporary folder and a recording advert service. The random traffic is left
// out unless a test asks for it, so hits and near misses come from cars the test parks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/recording_ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/save_store.h"
#include "platform/traffic/run_settings.h"
#include "platform/traffic/run_views.h"
#include "run/gameplay_handler.h"
#include "run/options_handler.h"
#include "run/player_handler.h"
#include "tests/support/temp_dir.h"

namespace bl {
class Button;
class Rigidbody;
class VehicleController;
}  // namespace bl

namespace bl::testing {

/// Unsubscribes when it goes, so a test's lambda never outlives the test.
template <class... Args>
class Listen {
public:
    Listen(Event<Args...>& event, std::function<void(Args...)> fn)
        : event_(event), id_(event.subscribe(std::move(fn))) {}
    ~Listen() { event_.unsubscribe(id_); }
    Listen(const Listen&) = delete;
    Listen& operator=(const Listen&) = delete;

private:
    Event<Args...>& event_;
    SubscriptionId id_;
};

class RunTest : public ::testing::Test {
protected:
    /// One physics step per frame, so a test can say exactly what the vehicle did in a step.
    static constexpr double kFrame = 0.02;
    static constexpr int kDayScene = 2;
    static constexpr int kNightScene = 3;

    void SetUp() override;
    void TearDown() override;

    /// Loads a run scene (index 2 day, 3 night) with stored mode choice `mode`. `extra` runs on
    /// the scene after it is authored, before it wakes.
    void loadRun(int storedMode, bool traffic = false, std::function<void(Scene&)> extra = {}, int scene = kDayScene);
    Scene& scene() { return engine.activeScene(); }
    Quelm_PlayerHandler* player() const { return Quelm_PlayerHandler::Instance(); }
    Quelm_GamePlayHandler* gamePlay() const { return Quelm_GamePlayHandler::Instance(); }
    VehicleController* vehicle() const;
    Rigidbody* body() const;

    void frames(int count) { engine.runFrames(count, kFrame); }
    /// Frames until the 4-second start is over; returns how many it took.
    int untilStarted(int limit = 400);
    /// Sets the vehicle rolling straight along +z so that the controller reads kmh in the next
    /// physics step (exactly, for the threshold speeds).
    void hold(float kmh);
    /// hold(kmh) before each of count frames.
    void drive(float kmh, int count);
    /// Puts the vehicle upright at the position (body and object) with no spin.
    void place(Vec3 at);
    /// A traffic car from the template that stays where it is put (its lane driving is off).
    GameObject& park(Vec3 at, const char* templateName = "TrafficCar1");
    /// A button of the run's screens by path ("GameplayCanvas/Pause").
    Button& button(std::string_view path);
    /// Taps that button at its drawn centre, as a finger would; false (and a test failure
    /// naming why) when something else would take the touch.
    bool tap(std::string_view path);
    int stored(std::string_view key) const { return store->getInt(key); }
    std::vector<std::string> adverts() const { return ads->described(); }

    TempDir dir;
    std::unique_ptr<SaveStore> store;
    Engine engine;
    RecordingAdService* ads = nullptr;
    RunSettings savedSettings;
};

}  // namespace bl::testing
