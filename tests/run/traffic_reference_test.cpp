// The traffic as one system plays as the traffic of bodies did. The same seeded runs are played
// with every car's body in the physics and with bodies near the player only; and with the
// near-miss rays cast through the physics and answered by the traffic's lane index.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/traffic/traffic_car.h"
#include "platform/traffic/traffic_spawner.h"
#include "run/player_handler.h"
#include "tests/support/sanitizers.h"
#include "tests/support/seeded_run.h"

namespace bl {
namespace {

using Mode = Quelm_GamePlayHandler::Mode;
using testing::playSeededRun;
using testing::RunDriver;

struct Way {
    bool allBodies;
    bool physicsRays;
};

testing::SeededRun play(unsigned seed, RunDriver driver, Way way) {
    const Mode mode = seed % 2 ? Mode::OneWay : Mode::TwoWay;
    return playSeededRun(seed, mode, driver, 60.0, [way](Scene& scene) {
        if (auto* traffic = scene.findObjectOfType<TrafficSpawner>(); traffic && way.allBodies)
            traffic->bodyReach = 0.f;
        if (auto* player = scene.findObjectOfType<Quelm_PlayerHandler>()) player->rayThroughPhysics = way.physicsRays;
    });
}

const unsigned kLastSeed = testing::kSanitized ? 2 : 8;

TEST(TrafficReferenceTest, BodiesNearThePlayerOnlyPlayTheSameRunsAsBodiesForEveryCar) {
    log::setEcho(false);
    // Every contact falls within the reach, so nothing a player sees may differ: the near
    // misses, the hits and the score to the last bit. The player who only holds the throttle
    // hits the traffic in each of these runs; the built-in driver passes close by.
    for (unsigned seed = 1; seed <= kLastSeed; ++seed)
        for (RunDriver driver : {RunDriver::Autopilot, RunDriver::ThrottleOnly}) {
            SCOPED_TRACE(::testing::Message()
                         << "seed " << seed << (driver == RunDriver::Autopilot ? " autopilot" : " throttle"));
            const auto all = play(seed, driver, {true, false});
            const auto near = play(seed, driver, {false, false});
            EXPECT_EQ(near.totals.nearMisses, all.totals.nearMisses);
            EXPECT_EQ(near.hits, all.hits);
            EXPECT_EQ(near.score, all.score);
            EXPECT_EQ(near.seconds, all.seconds);
        }
}

TEST(TrafficReferenceTest, TheLaneIndexSeesTheNearMissesThePhysicsRaysSaw) {
    log::setEcho(false);
    // The built-in driver's runs, which hit nothing: the vehicle drives the same both ways, and
    // only the rays differ. They cannot agree to the bit: a car a lane over stands with its side
    // right at the end of the two-metre ray, and Bullet's cast against a box converges to about
    // a centimetre, so a graze or two a minute counts one way and not the other.
    int physics = 0, index = 0;
    for (unsigned seed = 1; seed <= kLastSeed; ++seed) {
        SCOPED_TRACE(seed);
        const auto rays = play(seed, RunDriver::Autopilot, {true, true});
        const auto cars = play(seed, RunDriver::Autopilot, {false, false});
        ASSERT_EQ(rays.hits, 0);
        ASSERT_EQ(cars.hits, 0);
        EXPECT_LE(std::abs(cars.totals.nearMisses - rays.totals.nearMisses), 2);
        physics += rays.totals.nearMisses;
        index += cars.totals.nearMisses;
    }
    EXPECT_GT(physics, 0);
    EXPECT_LE(std::abs(index - physics), physics / 20 + 1) << index << " near misses against " << physics;
}

TEST(TrafficReferenceTest, ACarWithABodyHitsWithItsOwnSpeedAndFarCarsHaveNone) {
    log::setEcho(false);
    // A traffic car's body moves at the car's speed in every step, so a hit feels both
    // vehicles' speeds (a cast before the step once took it away); and the cars far from the
    // player are plain data.
    int withBody = 0, checked = 0, farWithBody = 0, slowBodies = 0;
    std::vector<const TrafficCar*> hadBody;
    playSeededRun(3, Mode::TwoWay, RunDriver::ThrottleOnly, 30.0, [&](Scene& scene) {
        const auto* traffic = scene.findObjectOfType<TrafficSpawner>();
        const auto* player = scene.findObjectOfType<Quelm_PlayerHandler>();
        if (!traffic || !player || !player->gameStarted()) return;
        const float z = player->transform().position().z;
        std::vector<const TrafficCar*> now;
        for (const auto& ref : traffic->cars()) {
            const TrafficCar* car = ref.get();
            if (!car || !car->hasBody()) continue;
            now.push_back(car);
            ++withBody;
            const float apart = std::abs(car->z() - z) - 0.5f * car->length - traffic->playerHalfLength;
            // A put-back moves the player up to twenty metres at once, and a frame may pass
            // without a step: the bodies follow at the next step.
            if (apart > traffic->bodyReach + traffic->bodyReachSlack + 25.f) ++farWithBody;
            // A body given this step starts at rest where the car is; from the next, it moves.
            if (std::find(hadBody.begin(), hadBody.end(), car) == hadBody.end() || car->currentSpeed() < 5.f) continue;
            ++checked;
            const auto* body = car->gameObject().getComponent<Rigidbody>();
            if (std::abs(body->velocity().z - car->currentSpeed() * static_cast<float>(car->direction())) > 0.5f)
                ++slowBodies;
        }
        hadBody = std::move(now);
    });
    EXPECT_GT(checked, 100);
    EXPECT_EQ(slowBodies, 0) << "of " << checked;
    EXPECT_EQ(farWithBody, 0) << "of " << withBody;
}

TEST(TrafficReferenceTest, SignallingCarsLeaveTheScenesLookUpsAlone) {
    log::setEcho(false);
    // What components keep of the scene's look-ups holds until an object comes, goes or is
    // switched: a pool of blinking indicators must not be such a change every frame, or every
    // kept look-up searches the whole scene again (a cost that grows with the traffic).
    int changed = 0, frames = 0, lampsLit = 0;
    std::uint64_t last = 0;
    playSeededRun(3, Mode::OneWay, RunDriver::Autopilot, 40.0, [&](Scene& scene) {
        const auto* player = scene.findObjectOfType<Quelm_PlayerHandler>();
        const auto* traffic = scene.findObjectOfType<TrafficSpawner>();
        if (!player || !traffic || !player->gameStarted()) return;
        changed += scene.lookupVersion() != last;
        last = scene.lookupVersion();
        ++frames;
        for (const auto& ref : traffic->cars()) lampsLit += ref.get() && ref->indicatorLit();
    });
    EXPECT_GT(lampsLit, frames) << "the cars signalled";
    EXPECT_LT(changed, frames / 20) << "of " << frames << " frames";
}

TEST(TrafficReferenceTest, ABusyRoadIsFilledWithoutACarPlacedOnAnother) {
    log::setEcho(false);
    // Four times the usual pool: the stretch ahead where cars are recycled to fills up, and a
    // car must still land only where the lane is free, on the first draw.
    struct Seen {
        float z = 0.f;
        bool known = false;
    };
    std::vector<Seen> seen;
    int placed = 0, onAnother = 0, fullFrames = 0, frames = 0;
    playSeededRun(2, Mode::TwoWay, RunDriver::Autopilot, 45.0, [&](Scene& scene) {
        auto* traffic = scene.findObjectOfType<TrafficSpawner>();
        if (!traffic) return;
        if (traffic->cars().empty()) {
            traffic->poolSize = 144;
            return;
        }
        const auto* player = scene.findObjectOfType<Quelm_PlayerHandler>();
        if (!player || !player->gameStarted()) return;
        const auto& cars = traffic->cars();
        seen.resize(cars.size());
        const float at = player->transform().position().z;
        int ahead = 0;
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const TrafficCar* car = cars[i].get();
            if (!car) continue;
            const bool jumped = seen[i].known && car->z() - seen[i].z > 100.f;
            seen[i] = {car->z(), true};
            if (car->z() > at + 0.6f * traffic->spawnAhead && car->z() < at + traffic->spawnAhead) ++ahead;
            if (!jumped) continue;
            ++placed;
            for (const auto& ref : cars) {
                const TrafficCar* other = ref.get();
                if (!other || other == car || (other->lane() != car->lane() && other->targetLane() != car->lane()))
                    continue;
                const float room = std::max(traffic->minimumGap, 0.5f * (car->length + other->length) + 6.f) - 0.5f;
                onAnother += std::abs(other->z() - car->z()) < room;
            }
        }
        ++frames;
        // Six lanes of 144 m with a car every 22 m or more hold under forty.
        fullFrames += ahead >= 30;
    });
    EXPECT_GT(placed, 100);
    EXPECT_EQ(onAnother, 0) << "of " << placed << " cars placed";
    EXPECT_GT(fullFrames, frames / 4) << "the stretch ahead was seldom full: nothing was tried";
}

}  // namespace
}  // namespace bl
