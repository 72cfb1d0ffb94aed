// One fixed step of a highway-like world (a plane road, 18 rails, 40 kinematic traffic cars
// moved along the lanes, one player bus on ray-cast wheels) through our physics layer and the
// vehicle package, against the same world built and stepped with Bullet alone. The ratio of
// the two is the price of our layer; the allocation counter shows that a steady step makes no
// heap allocation of its own (the counting operator new lives in this program only).

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/player_vehicles.h"

#include "bench/allocation_counter.h"

using bench::allocations;

namespace {

// Both worlds advance by this same step, and trafficAt turns step counts into seconds with it, so
// a change here alters the cars' travel per step in both alike.
constexpr float kStep = 0.02f;
// Forty cars fill the loop exactly: ten rows of four, 40 m apart, over 400 m. A car with index 40
// would get fmod(400, 400) = 0 and start on top of car 0.
constexpr int kTraffic = 40;
constexpr int kRailsPerSide = 9;
constexpr float kRailLength = 100.f;

/// Where traffic car i is at step n: four lanes, cars 20 m apart, driving at 20 to 26 m/s and
/// wrapping round a 400 m stretch ahead of the bus like a pooled road.
bl::Vec3 trafficAt(int i, long n) {
    // The lanes come out at x = -5.25, -1.75, 1.75 and 5.25. The bus starts at x = 1.75, in line
    // with the third.
    const float lane = -5.25f + 3.5f * static_cast<float>(i % 4);
    const float speed = 20.f + static_cast<float>(i % 4) * 2.f;
    // The position depends on i and n alone, so both worlds get the same traffic without sharing
    // state. For i = 5 and n = 100 the row offset is 40 and the distance driven 22 * 0.02 * 100 =
    // 44, giving 84, or z = 34 after the shift below. With n from 0 up, z stays from -50 to just
    // under 350.
    const float z = std::fmod(static_cast<float>(i / 4) * 40.f + speed * kStep * static_cast<float>(n), 400.f);
    return {lane, 0.8f, z - 50.f};
}

// ---- through our layer ---------------------------------------------------------------------

class TrafficMover : public bl::Component {
    BL_COMPONENT(TrafficMover)
public:
    int index = 0;
    long step = 0;
    void start() override { body = gameObject().getComponent<bl::Rigidbody>(); }
    // The count goes up before use because the scene already placed the car at step 0; the first
    // call moves it to step 1. BulletWorld::step counts the same way.
    void fixedUpdate() override { body->movePosition(trafficAt(index, ++step)); }
    // Null until start() has run. fixedUpdate() uses it unchecked, so the object must carry a
    // Rigidbody.
    bl::Rigidbody* body = nullptr;
};

struct OurWorld {
    bl::Engine engine;
    bl::VehicleController* bus = nullptr;

    OurWorld() {
        bl::log::setEcho(false);
        bl::scenes::registerPlayerVehicles();
        engine.setBuildList({{"Highway", [](bl::Scene& s) {
                                  s.createObject("Road").addComponent<bl::PlaneCollider>();
                                  for (int side = -1; side <= 1; side += 2)
                                      for (int r = 0; r < kRailsPerSide; ++r) {
                                          bl::GameObject& rail = s.createObject("Rail");
                                          // Centres one rail length apart make each side a
                                          // continuous wall, from z = -150 to 750, which covers
                                          // the whole stretch the traffic uses. A height of 1 m
                                          // centred at 0.5 stands on the road.
                                          rail.transform().setPosition({side * 8.f, 0.5f, r * kRailLength - 100.f});
                                          rail.addComponent<bl::BoxCollider>(bl::Vec3(0.3f, 1.f, kRailLength));
                                      }
                                  for (int i = 0; i < kTraffic; ++i) {
                                      bl::GameObject& car = s.createObject("Traffic");
                                      car.setTag("Traffic");
                                      car.transform().setPosition(trafficAt(i, 0));
                                      car.addComponent<bl::BoxCollider>(bl::Vec3(1.8f, 1.5f, 4.2f));
                                      car.addComponent<bl::Rigidbody>()->setKinematic(true);
                                      car.addComponent<TrafficMover>()->index = i;
                                  }
                              }}});
        engine.startScene(0);
        const float ride = bl::scenes::playerVehicles().front().rideHeight;
        bus = bl::Vehicles::spawn("PlayerCar1", {1.75f, ride, -60.f}, bl::identityRotation(), true, true, true);
        // Set once and left alone, so the bus is under the same throttle in the settling frames
        // and in the measured steps.
        engine.service<bl::VehicleInputSource>().input().throttle = 0.6f;
        engine.runFrames(50, kStep);  // settle, start every component
        // step() calls runFixedStep directly instead of going through runFrame, so the clock is
        // put into its fixed-step state by hand, once, after the last whole frame.
        engine.time().deltaTime = kStep;
        engine.time().inFixedStep = true;
    }
    void step() { engine.activeScene().runFixedStep(kStep); }
};

// ---- Bullet alone --------------------------------------------------------------------------

struct BulletWorld {
    // The world keeps pointers to the four objects declared before it, so they must come first:
    // members are built in this order and destroyed in reverse.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    // Bullet takes half extents, so these boxes are half the full sizes given to BoxCollider in
    // OurWorld: a rail of 0.3 x 1 x 100 becomes 0.15 x 0.5 x 50.
    btBoxShape rail{btVector3(0.15f, 0.5f, kRailLength * 0.5f)};
    btBoxShape car{btVector3(0.9f, 0.75f, 2.1f)};
    btBoxShape chassisShape{btVector3(1.25f, 1.3f, 5.5f)};
    btCompoundShape chassisCompound;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> traffic;
    btRigidBody* chassis = nullptr;
    btVehicleRaycaster* raycaster = nullptr;
    std::unique_ptr<btRaycastVehicle> vehicle;
    long n = 0;

    // Bullet pairs two bodies only if each one's mask holds the other's group. Road, rails and
    // traffic accept only kDynamic, so they never pair among themselves. The chassis mask leaves
    // out kDynamic, the default group of Bullet's rays, so the wheel rays pass through their own
    // chassis.
    static constexpr int kStatic = 2, kKinematic = 4, kDynamic = 1;

    btRigidBody* add(float mass, btCollisionShape* shape, btVector3 at, int group, int mask) {
        btVector3 inertia(0, 0, 0);
        // A mass of 0 marks a body that forces do not move, and its inertia stays zero.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get(), group, mask);
        return bodies.back().get();
    }

    BulletWorld() {
        solver.setRandSeed(1);
        world.setGravity(btVector3(0, -9.81f, 0));
        add(0, &plane, btVector3(0, 0, 0), kStatic, kDynamic);
        for (int side = -1; side <= 1; side += 2)
            for (int r = 0; r < kRailsPerSide; ++r)
                add(0, &rail, btVector3(side * 8.f, 0.5f, r * kRailLength - 100.f), kStatic, kDynamic);
        for (int i = 0; i < kTraffic; ++i) {
            const bl::Vec3 p = trafficAt(i, 0);
            btRigidBody* b = add(0, &car, btVector3(p.x, p.y, p.z), kKinematic, kDynamic);
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Bullet puts a massless body to sleep when it is added and derives a kinematic body's
            // velocity only while it is awake. This therefore has to follow add().
            b->setActivationState(DISABLE_DEACTIVATION);
            traffic.push_back(b);
        }
        btTransform up;
        up.setIdentity();
        // Raising the box by 1 m inside the compound puts the centre of mass, which is the body's
        // origin, 1 m below the middle of the box.
        up.setOrigin(btVector3(0, 1.0f, 0));
        chassisCompound.addChildShape(up, &chassisShape);
        chassis = add(9000.f, &chassisCompound, btVector3(1.75f, 0.625f, -60.f), kDynamic, kStatic | kKinematic);
        raycaster = new btDefaultVehicleRaycaster(&world);
        btRaycastVehicle::btVehicleTuning tuning;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);
        for (float x : {-1.05f, 1.05f})
            for (float z : {3.f, -3.f}) {
                btWheelInfo& w = vehicle->addWheel(btVector3(x, 0.f, z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                                   0.25f, 0.5f, tuning, z > 0);
                // Bullet scales the spring force by the chassis mass, so four wheels carry the
                // weight at 9.81 / (4 * 19.6) = about 0.125 m of compression. Rest length 0.25
                // less 0.125 plus radius 0.5 gives 0.625, the height the chassis starts at.
                w.m_suspensionStiffness = 19.6f;
                // Each wheel bears about 22,000 N at rest, well over Bullet's default limit of
                // 6000, under which the chassis would sink.
                w.m_maxSuspensionForce = 9000.f * 40.f;
            }
        world.addAction(vehicle.get());
        // As many steps as OurWorld runs frames to settle, so both start measuring at a similar
        // point of the drive.
        for (int i = 0; i < 50; ++i) step();
    }
    ~BulletWorld() {
        world.removeAction(vehicle.get());
        // The bodies are freed before the world is, and the world's destructor still visits every
        // object left in it, so each must be taken out first.
        for (auto& b : bodies) world.removeRigidBody(b.get());
        delete raycaster;
    }
    void step() {
        ++n;
        for (int i = 0; i < kTraffic; ++i) {
            const bl::Vec3 p = trafficAt(i, n);
            btTransform t;
            t.setIdentity();
            t.setOrigin(btVector3(p.x, p.y, p.z));
            traffic[static_cast<std::size_t>(i)]->setWorldTransform(t);
        }
        vehicle->applyEngineForce(6000.f, 2);
        vehicle->applyEngineForce(6000.f, 3);
        // With the fixed step equal to the time passed and one substep allowed, each call makes
        // exactly one step. Bullet's default of 1/60 s would not divide 0.02 s evenly.
        world.stepSimulation(kStep, 1, kStep);
    }
};

void BM_OurLayerStep(benchmark::State& state) {
    OurWorld ours;
    for (int i = 0; i < 20; ++i) ours.step();
    // Read after construction and the warm-up steps, so their allocations stay out of the count.
    const std::size_t before = allocations.load();
    long steps = 0;
    for (auto _ : state) {
        ours.step();
        ++steps;
    }
    // The difference is averaged over the steps; max() keeps the divisor at 1 or more if the loop
    // never ran.
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max(1L, steps));
}
BENCHMARK(BM_OurLayerStep);

void BM_BulletAloneStep(benchmark::State& state) {
    BulletWorld bullet;
    const std::size_t before = allocations.load();
    long steps = 0;
    for (auto _ : state) {
        bullet.step();
        ++steps;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(std::max(1L, steps));
}
BENCHMARK(BM_BulletAloneStep);

/// Both worlds stepped in turn, timed apart, so the ratio compares like with like.
void BM_LayerOverBulletRatio(benchmark::State& state) {
    OurWorld ours;
    BulletWorld bullet;
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, bulletTime{};
    for (auto _ : state) {
        const auto a = Clock::now();
        ours.step();
        // One reading ends our step and starts Bullet's, so no time falls between the two. The
        // time the benchmark library itself reports covers both steps together; the counters below
        // split it.
        const auto b = Clock::now();
        bullet.step();
        const auto c = Clock::now();
        oursTime += b - a;
        bulletTime += c - b;
    }
    const double o = std::chrono::duration<double, std::micro>(oursTime).count();
    const double bt = std::chrono::duration<double, std::micro>(bulletTime).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = o / n;
    state.counters["bullet_us"] = bt / n;
    // A ratio of totals, not a mean of per-step ratios: 300 us against 200 us gives 1.5. A zero
    // Bullet time yields 0 instead of a division by zero.
    state.counters["ratio"] = bt > 0 ? o / bt : 0.0;
}
BENCHMARK(BM_LayerOverBulletRatio);

}  // namespace

BENCHMARK_MAIN();
