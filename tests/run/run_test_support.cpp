/*
 * Sets up a playable run for the run tests and gives them direct control of the vehicle's motion.
 * SetUp must come first: it opens the store, makes it the active one and registers the templates,
 * and loadRun then writes the mode and starts the scene. Later helpers look the vehicle up through
 * the game-play handler on each call, so they follow whichever scene is active. Speeds are imposed
 * on the rigid body before a frame, not reached through the throttle.
 */
#include "tests/run/run_test_support.h"

#include <cmath>

#include "core/keys.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/traffic_car.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/build_list.h"
#include "scenes/content.h"
#include "scenes/player_vehicles.h"

namespace bl::testing {
namespace {

/// The vehicle controller's km/h factor.
constexpr float kKmh = 3.6f;

/// A speed along +z in metres per second that the controller reads as kmh: exactly, when some
/// float speed does (the threshold speeds do), else as near as the division gives.
float metresPerSecond(float kmh) {
    // Rounding can make guess * 3.6 miss kmh by a hair, so the loop tries up to 64 neighbouring
    // floats upwards, then downwards, with the same length-times-factor sum. For 0 the first try
    // already matches. A negative kmh can't match a length and comes back as the plain quotient.
    const float guess = kmh / kKmh;
    for (float towards : {1e9f, 0.f}) {
        float s = guess;
        for (int i = 0; i < 64; ++i, s = std::nextafter(s, towards))
            if (glm::length(Vec3(0.f, 0.f, s)) * kKmh == kmh) return s;
    }
    return guess;
}

}  // namespace

void RunTest::SetUp() {
    log::setEcho(false);
    // A fixed seed makes the random draws repeat from one test run to the next.
    Random::seed(3);
    store = SaveStore::open(dir / "save.db");
    SaveStore::setActive(store.get());
    scenes::registerContent();
    scenes::registerPlayerVehicles([](GameObject& root) { fitRunHandler(root); });
    ads = &Adverts::install<RecordingAdService>(engine);
    // A copy, put back in TearDown, because the settings are shared by the whole process and a
    // test may change them.
    savedSettings = RunSettings::instance();
}

void RunTest::TearDown() {
    RunSettings::instance() = savedSettings;
    Vehicles::registerPlayerVehicle(nullptr);
    // Cleared while the store still exists: the fixture's members are destroyed only after
    // TearDown.
    SaveStore::setActive(nullptr);
}

void RunTest::loadRun(int storedMode, bool traffic, std::function<void(Scene&)> extra, int sceneIndex) {
    // Written before the scene starts, so the run finds its mode when it wakes.
    store->setInt(keys::selectedModeIndex, storedMode);
    // Wraps a scene builder: build first, then switch off the traffic, then apply the test's
    // extra. Everything is captured by value, so the builders don't depend on this call's
    // parameters.
    auto run = [traffic, extra](void (*build)(Scene&)) {
        return [traffic, extra, build](Scene& s) {
            build(s);
            if (!traffic)
                if (GameObject* t = s.find("Traffic")) t->setActive(false);
            if (extra) extra(s);
        };
    };
    // Stand-ins for the start-up scene and the garage: the run only needs their indexes.
    engine.setBuildList({{"Startup", [](Scene&) {}},
                         {"MainMenu", [](Scene&) {}},
                         {"HighwayDay", run(scenes::buildHighwayDay)},
                         {"HighwayNight", run(scenes::buildHighwayNight)}});
    ASSERT_TRUE(engine.startScene(sceneIndex));
}

// Null when there is no handler, no player yet or no controller on it; body() passes that null on.
VehicleController* RunTest::vehicle() const {
    const Quelm_GamePlayHandler* g = gamePlay();
    GameObject* p = g ? g->player.get() : nullptr;
    return p ? p->getComponent<VehicleController>() : nullptr;
}

Rigidbody* RunTest::body() const {
    VehicleController* v = vehicle();
    return v ? v->rigidbody() : nullptr;
}

int RunTest::untilStarted(int limit) {
    for (int i = 0; i < limit; ++i) {
        // Checked before each frame, so a run that has already started returns 0 without stepping.
        if (gamePlay() && gamePlay()->gameStarted) return i;
        frames(1);
    }
    ADD_FAILURE() << "the run did not start within " << limit << " frames";
    return limit;
}

void RunTest::hold(float kmh) {
    Rigidbody* rb = body();
    ASSERT_NE(rb, nullptr);
    // This also wipes out sideways and vertical speed, so the step starts from purely forward
    // motion.
    rb->setVelocity({0.f, 0.f, metresPerSecond(kmh)});
    rb->setAngularVelocity(Vec3(0.f));
}

void RunTest::drive(float kmh, int count) {
    for (int i = 0; i < count; ++i) {
        // Set again each frame, since the physics step may change the speed.
        hold(kmh);
        frames(1);
    }
}

// Linear velocity is left as it was; call hold() as well if the speed matters.
void RunTest::place(Vec3 at) {
    Rigidbody* rb = body();
    ASSERT_NE(rb, nullptr);
    rb->setPosition(at);
    rb->setRotation(identityRotation());
    rb->setAngularVelocity(Vec3(0.f));
}

GameObject& RunTest::park(Vec3 at, const char* templateName) {
    GameObject* car = scene().instantiate(templateName, at, identityRotation());
    EXPECT_NE(car, nullptr);
    car->getComponent<TrafficCar>()->setEnabled(false);
    return *car;
}

Button& RunTest::button(std::string_view path) {
    GameObject* o = scene().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->getComponent<Button>();
}

bool RunTest::tap(std::string_view path) {
    std::string why;
    const bool tapped = scene().system<UiSystem>().tapButton(path, &why);
    EXPECT_TRUE(tapped) << "could not tap " << path << ": " << why;
    return tapped;
}

}  // namespace bl::testing
