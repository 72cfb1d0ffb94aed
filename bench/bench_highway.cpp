// The whole frame of a traffic run by day (the autopilot driving) against Bullet alone stepping
// the same world: the run's Bullet world is cloned into a plain btDiscreteDynamicsWorld (same
// shapes, poses, masses, filters and broadphase prediction), and every pose the run produced
// is replayed into the clone before its step. Rounds of frames alternate with rounds of the
// clone's steps over the very same poses, so a machine busy with other work slows both alike.
// The ratio counter is what the game costs over the physics it cannot do without; the
// allocation counter shows what a steady frame takes from the heap (the counting operator new
// lives in this program only). Run with the number of traffic cars as the argument.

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
#include "platform/physics/physics_world.h"
#include "platform/store/save_store.h"
#include "platform/traffic/autopilot.h"
#include "platform/traffic/traffic_spawner.h"
#include "platform/ui/ui_input.h"
#include "scenes/build_list.h"

#include "bench/allocation_counter.h"

using bench::allocations;

namespace {

constexpr double kFrame = 0.02;  // one frame, one fixed step: the frame and the step compare one to one
constexpr int kRound = 50;       // frames per round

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

/// A pose of one collision object, as the run left it after a frame.
struct Pose {
    btTransform transform;
    btVector3 linear, angular;
};

/// The run's world, rebuilt in plain Bullet over the run's own shapes.
class Clone {
public:
    explicit Clone(btDiscreteDynamicsWorld& source) {
        broadphase_.setVelocityPrediction(0.5f);
        solver_.setRandSeed(1);
        world_.setGravity(source.getGravity());
        world_.setForceUpdateAllAabbs(source.getForceUpdateAllAabbs());
        const auto& objects = source.getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            const btCollisionObject* o = objects[i];
            const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            const int group = proxy ? proxy->m_collisionFilterGroup : 1;
            const int mask = proxy ? proxy->m_collisionFilterMask : -1;
            if (const btRigidBody* rb = btRigidBody::upcast(o)) {
                const btScalar inverse = rb->getInvMass();
                btVector3 inertia = rb->getInvInertiaDiagLocal();
                for (int k = 0; k < 3; ++k) inertia[k] = inertia[k] > 0 ? 1 / inertia[k] : 0;
                btRigidBody::btRigidBodyConstructionInfo info(inverse > 0 ? 1 / inverse : 0, nullptr,
                                                              const_cast<btCollisionShape*>(rb->getCollisionShape()),
                                                              inertia);
                info.m_startWorldTransform = rb->getWorldTransform();
                info.m_friction = rb->getFriction();
                info.m_restitution = rb->getRestitution();
                info.m_linearDamping = rb->getLinearDamping();
                info.m_angularDamping = rb->getAngularDamping();
                auto body = std::make_unique<btRigidBody>(info);
                body->setCollisionFlags(rb->getCollisionFlags());
                body->setActivationState(rb->getActivationState());
                body->setGravity(rb->getGravity());
                body->setLinearVelocity(rb->getLinearVelocity());
                body->setAngularVelocity(rb->getAngularVelocity());
                world_.addRigidBody(body.get(), group, mask);
                objects_.push_back(std::move(body));
            } else {
                auto object = std::make_unique<btCollisionObject>();
                object->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
                object->setWorldTransform(o->getWorldTransform());
                object->setCollisionFlags(o->getCollisionFlags());
                world_.addCollisionObject(object.get(), group, mask);
                objects_.push_back(std::move(object));
            }
        }
    }
    ~Clone() {
        for (auto& o : objects_) world_.removeCollisionObject(o.get());
    }
    std::size_t size() const { return objects_.size(); }

    /// Puts every object where the run had it, then steps.
    void step(const Pose* poses) {
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            btCollisionObject& o = *objects_[i];
            o.setWorldTransform(poses[i].transform);
            if (btRigidBody* rb = btRigidBody::upcast(&o); rb && !rb->isStaticOrKinematicObject()) {
                rb->setLinearVelocity(poses[i].linear);
                rb->setAngularVelocity(poses[i].angular);
            }
        }
        world_.stepSimulation(static_cast<btScalar>(kFrame), 1, static_cast<btScalar>(kFrame));
    }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

void capture(btDiscreteDynamicsWorld& world, Pose* into, std::size_t count) {
    const auto& objects = world.getCollisionObjectArray();
    for (std::size_t i = 0; i < count && static_cast<int>(i) < objects.size(); ++i) {
        const btCollisionObject* o = objects[static_cast<int>(i)];
        into[i].transform = o->getWorldTransform();
        if (const btRigidBody* rb = btRigidBody::upcast(o)) {
            into[i].linear = rb->getLinearVelocity();
            into[i].angular = rb->getAngularVelocity();
        } else {
            into[i].linear = into[i].angular = btVector3(0, 0, 0);
        }
    }
}

/// Each iteration is one round of the run's frames, then one round of the clone's steps over
/// the poses those frames started from.
void BM_HighwayFrameOverBullet(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    Run run(cars);
    Clone clone(run.bullet());
    const std::size_t count = clone.size();
    // kRound + 1 poses: the one before the round's first frame, then one after each frame.
    std::vector<Pose> poses((kRound + 1) * count);
    capture(run.bullet(), poses.data(), count);

    using Clock = std::chrono::steady_clock;
    Clock::duration frameTime{}, bulletTime{};
    std::size_t frameAllocations = 0;
    long frames = 0;
    auto& physics = run.engine.activeScene().system<bl::PhysicsWorld>();
    const std::int64_t stepsBefore = physics.stepCount();
    for (auto _ : state) {
        for (int f = 0; f < kRound; ++f) {
            const std::size_t before = allocations.load();
            const auto a = Clock::now();
            run.engine.runFrame(kFrame);
            frameTime += Clock::now() - a;
            frameAllocations += allocations.load() - before;
            capture(run.bullet(), poses.data() + static_cast<std::size_t>(f + 1) * count, count);
        }
        const auto b = Clock::now();
        for (int f = 0; f < kRound; ++f) clone.step(poses.data() + static_cast<std::size_t>(f) * count);
        bulletTime += Clock::now() - b;
        std::copy(poses.end() - static_cast<std::ptrdiff_t>(count), poses.end(), poses.begin());
        frames += kRound;
    }
    const double ours = std::chrono::duration<double, std::micro>(frameTime).count();
    const double bare = std::chrono::duration<double, std::micro>(bulletTime).count();
    const double n = static_cast<double>(std::max(1L, frames));
    state.counters["frame_us"] = ours / n;
    state.counters["bullet_us"] = bare / n;
    state.counters["ratio"] = bare > 0 ? ours / bare : 0.0;
    state.counters["frame_us_per_car"] = ours / n / cars;
    state.counters["allocs_per_frame"] = static_cast<double>(frameAllocations) / n;
    state.counters["objects"] = static_cast<double>(count);
    state.counters["steps_per_frame"] = static_cast<double>(physics.stepCount() - stepsBefore) / n;
}
// 40 rounds are 40 seconds of driving: long enough to time, short enough that the autopilot
// seldom ends the run on a hit (after which there is no physics step to compare; the
// steps_per_frame counter falls below 1 when it happened).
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
