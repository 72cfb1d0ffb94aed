// The whole frame of a traffic run by day (the autopilot driving) against Bullet alone stepping
// the same world: the run's Bullet world is cloned into a plain btDiscreteDynamicsWorld (same
// shapes, poses, masses, filters and broadphase prediction), and every pose the run produced
// is replayed into the clone before its step. Rounds of frames alternate with rounds of the
// clone's steps over the very same poses, so a machine busy with other work slows both alike.
// The ratio counter is what the game costs over the physics it cannot do without; the
// allocation counter shows what a steady frame takes from the heap (the counting operator new
// lives in this program only). The run is a free ride, which no hit ends. Run with the number
// of traffic cars as the argument.
//
// The game gives physics bodies only to the traffic cars near the player and moves the rest as
// plain data (their bodies wait asleep out of the way). The clone is the highway as Bullet
// alone would run it: every traffic car's kinematic body and its trigger moved by Bullet each
// step to where the game's car is, as the game itself did before. The counter bodies_near
// says how many traffic bodies the game's own world simulated on average.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/ads/recording_ad_service.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/traffic/traffic_car.h"
#include "platform/traffic/traffic_spawner.h"
#include "platform/ui/ui_input.h"
#include "scenes/build_list.h"

#include "bench/allocation_counter.h"
#include "bench/bullet_clone.h"

using bench::allocations;
using bench::capture;
using bench::Clone;
using bench::Pose;
using bench::WheelInput;

namespace {

constexpr double kFrame = 0.02;  // one frame, one fixed step: the frame and the step compare one to one
constexpr int kRound = 50;       // frames per round
constexpr int kFreeRide = 4;     // the fifth mode choice

/// A traffic run by day with the given pool of traffic cars, on a fresh store of its own.
class Run {
public:
    explicit Run(int trafficCars)
        : dir_(std::filesystem::temp_directory_path() / ("buslane-highway-" + std::to_string(getpid()))) {
        bl::log::setEcho(false);
        std::filesystem::create_directories(dir_);
        store_ = bl::SaveStore::open(dir_ / "save.db");
        bl::SaveStore::setActive(store_.get());
        store_->setInt(bl::keys::privacy, 1);
        // Free ride: a hit never ends it, so every frame of every round steps the world (in a
        // scoring mode a game over mid-round stops the run's steps while the clone goes on).
        store_->setInt(bl::keys::selectedModeIndex, kFreeRide);
        bl::scenes::registerTemplates();
        auto list = bl::scenes::buildList();
        auto& row = list[static_cast<std::size_t>(bl::scene_table::kHighwayDay)];
        row.build = [build = row.build, trafficCars](bl::Scene& s) {
            build(s);
            if (auto* spawner = s.findObjectOfType<bl::TrafficSpawner>()) spawner->poolSize = trafficCars;
        };
        engine.setBuildList(std::move(list));
        bl::Adverts::install<bl::RecordingAdService>(engine);
        bl::enableUiInput(engine);
        engine.addService<bl::Autopilot>();
        engine.startScene(bl::scene_table::kHighwayDay);
        engine.runFrames(600, kFrame);  // past the countdown, the first texts and every pool
    }
    ~Run() {
        bl::SaveStore::setActive(nullptr);
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    btDiscreteDynamicsWorld& bullet() { return engine.activeScene().system<bl::PhysicsWorld>().bullet(); }

    bl::Engine engine;

private:
    std::filesystem::path dir_;
    std::unique_ptr<bl::SaveStore> store_;
};

/// Each iteration is one round of the run's frames, then one round of the clone's steps over
/// the poses those frames started from.
void BM_HighwayFrameOverBullet(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    Run run(cars);
    Clone clone(run.bullet(), run.engine.activeScene().system<bl::PhysicsWorld>().actions());
    // Each traffic car's body and trigger in the clone, awake as moving kinematic objects are,
    // and where in the capture their poses go.
    struct Follow {
        std::size_t index;
        const bl::Transform* car;
        btVector3 offset;  // the trigger's box centre in the car's axes; zero for the body
    };
    std::vector<Follow> follows;
    std::vector<const bl::Rigidbody*> trafficBodies;
    const auto& objects = run.bullet().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const bl::Rigidbody* body = bl::PhysicsWorld::bodyOf(*objects[i]);
        if (!body || !body->gameObject().getComponent<bl::TrafficCar>()) continue;
        const auto index = static_cast<std::size_t>(i);
        clone.object(index).forceActivationState(DISABLE_DEACTIVATION);
        if (body->bulletBody() == objects[i]) {
            follows.push_back({index, &body->gameObject().transform(), btVector3(0, 0, 0)});
            trafficBodies.push_back(body);
        } else if (const bl::Collider* trigger = bl::PhysicsWorld::colliderOf(*objects[i], -1)) {
            const bl::Vec3 c = trigger->center();
            follows.push_back({index, &body->gameObject().transform(), btVector3(c.x, c.y, c.z)});
        }
    }
    bench::CloneRounds rounds(run.bullet(), clone, kRound);
    double bodiesNear = 0.0, captures = 0.0;
    rounds.setAfterCapture([&](Pose* poses) {
        for (const Follow& f : follows) {
            const bl::Vec3 p = f.car->position();
            const bl::Quat q = f.car->rotation();
            const btTransform pose(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z));
            poses[f.index].transform = btTransform(pose.getBasis(), pose * f.offset);
        }
        for (const bl::Rigidbody* b : trafficBodies) bodiesNear += b->isSimulated() ? 1.0 : 0.0;
        captures += 1.0;
    });
    auto& physics = run.engine.activeScene().system<bl::PhysicsWorld>();
    const std::int64_t stepsBefore = physics.stepCount();
    for (auto _ : state)
        rounds.run(
            [&] {
                bench::tracing = bench::traceWanted();
                run.engine.runFrame(kFrame);
                bench::tracing = false;
            },
            kFrame, allocations);
    bench::reportRounds(state.counters, rounds, static_cast<double>(physics.stepCount() - stepsBefore));
    state.counters["frame_us_per_car"] = rounds.frameMicros() / cars;
    state.counters["bodies_near"] = captures > 0 ? bodiesNear / captures : 0.0;
}
// 40 rounds are 40 seconds of driving, every frame one step (steps_per_frame says so).
BENCHMARK(BM_HighwayFrameOverBullet)
    ->Arg(18)
    ->Arg(36)
    ->Arg(72)
    ->Arg(144)
    ->Iterations(40)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
