#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/time.h"
#include "platform/physics/colliders.h"
#include "platform/physics/layers.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/save_store.h"
#include "platform/traffic/dashboard.h"
#include "platform/traffic/highway.h"
#include "platform/traffic/results_panel.h"
#include "platform/traffic/road_generator.h"
#include "platform/traffic/run_camera.h"
#include "platform/traffic/run_settings.h"
#include "platform/traffic/run_views.h"
#include "platform/traffic/traffic_car.h"
#include "platform/traffic/traffic_spawner.h"
#include "platform/traffic/traffic_templates.h"
#include "platform/ui/graphic.h"
#include "scenes/build_list.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

/// Stands in for the game's run handler: numbers set by the test.
class StandInPlayer : public PlayerRunView {
    BL_COMPONENT(StandInPlayer)
public:
    // Tests write here between frames. readout() returns a copy, so a new value reaches a reader
    // at its next call and not before.
    PlayerRunReadout numbers;
    PlayerRunReadout readout() const override { return numbers; }
};

class StandInGamePlay : public GamePlayView {
    BL_COMPONENT(StandInGamePlay)
public:
    // Tests set the mode while the scene is being built, so it is in place before the first frame
    // runs.
    GamePlayReadout numbers;
    GamePlayReadout readout() const override { return numbers; }
};

/// Holds a vehicle at a steady speed straight down the road, as a driver with a cruise control
/// and a steady hand would.
class Cruise : public Component {
    BL_COMPONENT(Cruise)
public:
    // 100 km/h, which is about 27.8 m/s.
    float metresPerSecond = 100.f / 3.6f;
    void fixedUpdate() override {
        auto* body = gameObject().getComponent<Rigidbody>();
        Vec3 v = body->velocity();
        // Only the sideways and forward parts are overwritten. The vertical part is kept so that
        // gravity and the road still decide the height; with it forced to zero, a missing road
        // would not show as a fall.
        body->setVelocity({0.f, v.y, metresPerSecond});
        // Clears any spin picked up from contact with the road, which would otherwise turn the
        // vehicle while its velocity still points straight ahead.
        body->setAngularVelocity(Vec3(0.f));
    }
};

// Gives each test its own engine, a fixed random seed and the registered traffic templates, which
// must exist before a scene instantiates one by name.
class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setEcho(false);
        Random::seed(7);
        registerTrafficTemplates();
    }
    // Makes the given builder the only scene and starts it. The builder has run by the time this
    // returns, so pointers it captured can be used straight away. A test may call it again to
    // replace the scene, as the seeded traffic test does for its second case.
    void load(std::function<void(Scene&)> build) {
        engine.setBuildList({{"Run", std::move(build)}});
        ASSERT_TRUE(engine.startScene(0));
    }
    Engine engine;
};

TEST_F(TrafficTest, ADriveOfAMinuteMeetsTrafficInEveryLaneOnRoadThatNeverEnds) {
    GameObject* player = nullptr;
    TrafficSpawner* spawner = nullptr;
    // Must come before load(), because the builder instantiates PlayerCar1 by name.
    scenes::registerTemplates();
    load([&](Scene& s) {
        s.createObject("GamePlay").addComponent<StandInGamePlay>()->numbers.mode = RunMode::TwoWay;
        s.createObject("Road").addComponent<RoadGenerator>();
        spawner = s.createObject("Traffic").addComponent<TrafficSpawner>();
        // A real bus on its wheels, down the middle line. It would meet the inner lanes'
        // traffic there; this drive is about the road and the pool, so it passes through.
        player = s.instantiate("PlayerCar1", {0.f, 1.f, 0.f}, identityRotation());
        player->addComponent<Cruise>();
    });
    const int playerLayer = player->layer();
    const bool contacts = CollisionLayers::collides(playerLayer, kTrafficLayer);
    CollisionLayers::setCollides(playerLayer, kTrafficLayer, false);
    // The collision table is reached through static calls and outlives this scene, so the old
    // setting has to be put back. A destructor does it even when an ASSERT returns early from the
    // loop below.
    struct Restore {
        int layer;
        bool on;
        ~Restore() { CollisionLayers::setCollides(layer, kTrafficLayer, on); }
    } restore{playerLayer, contacts};
    // One frame fills the pool. The car and object counts are taken after it, so that they can be
    // compared with those at the end of the drive.
    engine.runFrame(1.0 / 60);
    const std::size_t pool = spawner->cars().size();
    ASSERT_EQ(pool, static_cast<std::size_t>(spawner->poolSize));
    const std::size_t objects = engine.activeScene().objects().size();

    std::array<bool, highway::kLaneCount> met{};
    bool oncomingSeen = false;
    auto& physics = engine.activeScene().system<PhysicsWorld>();
    for (int frame = 0; frame < 60 * 60; ++frame) {
        engine.runFrame(1.0 / 60);
        const Vec3 at = player->transform().position();
        for (const auto& ref : spawner->cars()) {
            ASSERT_TRUE(ref) << "a pooled car was destroyed";
            // A lane counts as met once a car in it comes within 15 m of the vehicle, ahead or
            // behind.
            if (std::abs(ref->z() - at.z) < 15.f) met[static_cast<std::size_t>(ref->lane())] = true;
            if (ref->direction() < 0) oncomingSeen = true;
        }
        ASSERT_GT(at.y, 0.f) << "the vehicle fell through the road at z " << at.z;
        ASSERT_LT(std::abs(at.x), 1.f) << "the vehicle left the middle line at z " << at.z;
        // Twice a second a ray goes 5 m down to find the road, which catches a gap that the
        // vehicle might carry over without dropping far.
        if (frame % 30 == 0) {
            RaycastHit hit;
            ASSERT_TRUE(physics.raycast(at, -kUp, hit, 5.f)) << "no road under the vehicle at z " << at.z;
        }
    }
    // 3600 frames are 60 s, and at 27.8 m/s that is about 1667 m. The 5 m of tolerance also covers
    // the single frame run before the loop.
    EXPECT_NEAR(player->transform().position().z, 60.f * 100.f / 3.6f, 5.f);
    for (int lane = 0; lane < highway::kLaneCount; ++lane)
        EXPECT_TRUE(met[static_cast<std::size_t>(lane)]) << "lane " << lane;
    EXPECT_TRUE(oncomingSeen);
    EXPECT_EQ(spawner->cars().size(), pool);
    EXPECT_EQ(engine.activeScene().objects().size(), objects) << "the run creates nothing while it goes";
    EXPECT_GT(spawner->recycled(), 50);
}

/// Walks the followed point down the median at a steady speed (no body: traffic is all there is).
class Walker : public Component {
    BL_COMPONENT(Walker)
public:
    float metresPerSecond = 0.f;
    void fixedUpdate() override {
        // Scaling by the fixed step keeps the speed in metres per second however many fixed steps
        // fall in one frame.
        transform().setPosition(transform().position() + Vec3{0.f, 0.f, metresPerSecond * time().fixedDeltaTime});
    }
};

TEST_F(TrafficTest, SeededTrafficNeverDrivesThroughTrafficWhileFlashedIntoLaneChanges) {
    // Slow and fast followed points (traffic bunches up behind or streams past), both modes, and
    // cars flashed into lane changes far more often than near misses ever would.
    struct Case {
        RunMode mode;
        float kmh;
    };
    for (Case c : {Case{RunMode::OneWay, 40.f}, Case{RunMode::TwoWay, 110.f}}) {
        // Seeded again for each case, so the second does not depend on how many draws the first
        // one used.
        Random::seed(11);
        TrafficSpawner* spawner = nullptr;
        GameObject* player = nullptr;
        load([&](Scene& s) {
            s.createObject("GamePlay").addComponent<StandInGamePlay>()->numbers.mode = c.mode;
            spawner = s.createObject("Traffic").addComponent<TrafficSpawner>();
            player = &s.createObject("Player");
            player->setTag("Player");
            player->addComponent<Walker>()->metresPerSecond = c.kmh / 3.6f;
        });
        engine.runFrame(1.0 / 60);
        ASSERT_FALSE(spawner->cars().empty());
        int changes = 0, overlaps = 0;
        for (int frame = 0; frame < 60 * 45; ++frame) {
            // Ten attempts a second over 45 s make 450, of which more than 100 must be accepted
            // for the overlap check to mean anything.
            if (frame % 6 == 0) {
                const auto& cars = spawner->cars();
                // The result is used as an index, so this relies on Random::range leaving out its
                // upper bound.
                TrafficCar* car = cars[static_cast<std::size_t>(Random::range(0, static_cast<int>(cars.size())))].get();
                if (car && car->changeLines()) ++changes;
            }
            engine.runFrame(1.0 / 60);
            const auto& cars = spawner->cars();
            // Starting j at i + 1 compares each pair once and no car with itself.
            for (std::size_t i = 0; i < cars.size(); ++i)
                for (std::size_t j = i + 1; j < cars.size(); ++j) {
                    const TrafficCar& a = *cars[i];
                    const TrafficCar& b = *cars[j];
                    // Two cars overlap when their centres are closer than half their summed size
                    // on both axes. With widths of 1.8 and 2.2 m and lengths of 4 and 12 m, that
                    // means under 2 m across and under 8 m along. Cars that just touch do not
                    // count.
                    if (std::abs(a.x() - b.x()) < 0.5f * (a.width + b.width) &&
                        std::abs(a.z() - b.z()) < 0.5f * (a.length + b.length)) {
                        // Describes the first three overlaps only, while the count goes on for the
                        // check after the loop.
                        if (overlaps++ < 3)
                            ADD_FAILURE() << "cars " << i << " and " << j << " overlap at frame " << frame << " (z "
                                          << a.z() << " and " << b.z() << ", lanes " << a.lane() << "/"
                                          << a.targetLane() << " and " << b.lane() << "/" << b.targetLane() << ")";
                    }
                }
        }
        EXPECT_EQ(overlaps, 0) << "mode " << static_cast<int>(c.mode);
        EXPECT_GT(changes, 100) << "the lane changes were all refused";
        EXPECT_GT(spawner->recycled(), 0) << "the traffic never came round";
    }
}

TEST_F(TrafficTest, RunCameraWidensWithSpeedAndShakesOnceForEachHit) {
    StandInPlayer* player = nullptr;
    Camera* cam = nullptr;
    RunCamera* follow = nullptr;
    load([&](Scene& s) {
        GameObject& c = s.createObject("RunCamera");
        cam = c.addComponent<Camera>();
        follow = c.addComponent<RunCamera>();
        player = s.createObject("Player").addComponent<StandInPlayer>();
    });
    PlayerRunView::OnPlayerSpawned.invoke(*player);
    engine.runFrames(120, 1.0 / 60);
    EXPECT_NEAR(cam->fieldOfView, follow->restFieldOfView, 0.5f);
    EXPECT_FALSE(follow->shaking());
    // Taken at zero speed after two seconds of settling; both shake checks below measure from this
    // position.
    const Vec3 still = cam->transform().position();

    player->numbers.speed = 400.f;  // past flat out: the view opens no further than its top
    engine.runFrames(240, 1.0 / 60);
    EXPECT_NEAR(cam->fieldOfView, follow->fastFieldOfView, 0.5f);
    EXPECT_GT(follow->fieldOfViewFor(200.f, true), follow->fieldOfViewFor(200.f, false)) << "NOS opens it further";

    // Five seconds at rest let the view come back from its fast setting. Without them, leftover
    // movement could pass for a shake.
    player->numbers.speed = 0.f;
    engine.runFrames(300, 1.0 / 60);
    // The crash number is a running count, so going from 0 to 1 is one hit. It then stays at 1,
    // and the last check proves that the camera reacts to the change and not to the value.
    player->numbers.crashes = 1;
    engine.runFrames(6, 1.0 / 60);
    EXPECT_TRUE(follow->shaking());
    EXPECT_GT(glm::length(cam->transform().position() - still), 0.01f) << "a hit moves the view";
    // By now 66 frames, or 1.1 s, have passed since the hit.
    engine.runFrames(60, 1.0 / 60);
    EXPECT_FALSE(follow->shaking()) << "the shake is short";
    EXPECT_LT(glm::length(cam->transform().position() - still), 0.01f) << "and leaves the camera where it was";
    engine.runFrames(60, 1.0 / 60);
    EXPECT_FALSE(follow->shaking()) << "one shake per hit, not one per frame";
}

TEST_F(TrafficTest, RunCameraStreamsSpeedLinesOnlyFastOrOnNos) {
    // Needs no scene: the cue is worked out from the speed and NOS flag passed in.
    RunCamera follow;
    struct Case {
        float kmh;
        bool nos;
        bool lines;
    } cases[] = {{0.f, false, false},  {80.f, false, false}, {100.f, false, false},
                 {150.f, false, true}, {400.f, false, true}, {40.f, true, true}};
    // The table has no lines at 100 km/h and lines at 150, leaving the exact threshold between
    // them open. 400 km/h tests the upper limit of 1.
    for (const Case& c : cases) {
        const float cue = follow.motionCueFor(c.kmh, c.nos);
        EXPECT_EQ(cue > 0.f, c.lines) << c.kmh << " km/h, NOS " << c.nos;
        EXPECT_LE(cue, 1.f);
    }
    // Both comparisons are strict. If the cue had already reached 1 at 170 km/h without NOS, the
    // second could not pass.
    EXPECT_GT(follow.motionCueFor(170.f, false), follow.motionCueFor(130.f, false)) << "stronger with speed";
    EXPECT_GT(follow.motionCueFor(170.f, true), follow.motionCueFor(170.f, false)) << "and with NOS";
}

TEST_F(TrafficTest, FromTheDriversSeatTheVehiclesOwnGlassIsClearAndComesBackOutside) {
    StandInPlayer* player = nullptr;
    RunCamera* follow = nullptr;
    MeshRenderer* windscreen = nullptr;
    MeshRenderer* body = nullptr;
    const MaterialRef glass = Material::create("Glass", rgba(0.08f, 0.12f, 0.17f));
    const MaterialRef paint = Material::create("Paint", colors::yellow);
    load([&](Scene& s) {
        GameObject& c = s.createObject("RunCamera");
        c.addComponent<Camera>();
        follow = c.addComponent<RunCamera>();
        GameObject& p = s.createObject("Player");
        player = p.addComponent<StandInPlayer>();
        // The windscreen and the body are both children of the player's object, so the checks can
        // tell the glass from the rest of the same vehicle.
        GameObject& screen = s.createObject("Windscreen", &p);
        windscreen = screen.addComponent<MeshRenderer>(meshes::box(), glass);
        body = s.createObject("Body", &p).addComponent<MeshRenderer>(meshes::box(), paint);
    });
    PlayerRunView::OnPlayerSpawned.invoke(*player);
    engine.runFrames(2, 1.0 / 60);
    ASSERT_EQ(follow->mode, RunCameraMode::ThirdPerson);
    EXPECT_EQ(windscreen->sharedMaterial(), glass);

    follow->changeView();  // into the seat
    engine.runFrames(2, 1.0 / 60);
    // The renderer must hold a different material, not a recoloured one: the shared glass stays as
    // it was, and the later checks expect that same ref back.
    EXPECT_NE(windscreen->sharedMaterial(), glass);
    EXPECT_LT(windscreen->sharedMaterial()->color().a, 0.5f) << "the road shows through";
    EXPECT_EQ(body->sharedMaterial(), paint) << "only the glass";

    follow->changeView();  // out again, to the top view
    engine.runFrames(2, 1.0 / 60);
    EXPECT_EQ(windscreen->sharedMaterial(), glass);

    // Sets the seat view directly and gives it two frames to take effect, so that the death below
    // happens while the driver's view is in use.
    follow->mode = RunCameraMode::FirstPerson;
    engine.runFrames(2, 1.0 / 60);
    PlayerRunView::OnPlayerDied.invoke(*player);  // the swing round the wreck is from outside
    engine.runFrames(2, 1.0 / 60);
    EXPECT_EQ(windscreen->sharedMaterial(), glass);
}

TEST_F(TrafficTest, ChangeLinesTwiceInARowChangesLaneOnce) {
    TrafficCar* car = nullptr;
    load([&](Scene& s) { car = s.instantiate("TrafficCar1", {}, identityRotation())->getComponent<TrafficCar>(); });
    // A car starting in lane 4 may end in 3 or 5, since the check takes the absolute difference.
    for (int startLane : {3, 4, 5}) {
        car->place(startLane, 0.f, 1, 20.f);
        car->gameObject().sendMessage("ChangeLines");
        engine.runFrames(5, 1.0 / 60);
        // Arrives five frames, about 0.08 s, after the first message. It must neither add a second
        // change nor extend the first: from lane 3 the car may reach 4 but not 5.
        car->gameObject().sendMessage("ChangeLines");
        // Three seconds for the change to finish, after which x must equal the lane's centre and
        // not merely be near it.
        engine.runFrames(3 * 60, 1.0 / 60);
        EXPECT_FALSE(car->changingLanes());
        EXPECT_EQ(std::abs(car->lane() - startLane), 1) << "from lane " << startLane;
        EXPECT_FALSE(highway::isLeftCarriageway(car->lane())) << "never off its carriageway";
        EXPECT_FLOAT_EQ(car->x(), highway::laneCentre(car->lane()));
    }
}

TEST_F(TrafficTest, TrafficThickensOverHalfAMinuteAndMovesOverNowAndThenAfterSignalling) {
    TrafficSpawner* spawner = nullptr;
    load([&](Scene& s) {
        spawner = s.createObject("Traffic").addComponent<TrafficSpawner>();
        GameObject& player = s.createObject("Player");
        player.setTag("Player");
        player.addComponent<Walker>()->metresPerSecond = 30.f;
    });
    engine.runFrame(1.0 / 60);
    const auto& cars = spawner->cars();
    // Counts the cars with z above -5000 as on the road; the rest are taken to be waiting. The
    // walker starts at 0 and covers about 1350 m in the 45 s, so traffic around it stays well
    // clear of that mark.
    auto driving = [&] {
        return std::count_if(cars.begin(), cars.end(), [](const Ref<TrafficCar>& c) { return c->z() > -5000.f; });
    };
    EXPECT_LT(driving(), static_cast<long>(cars.size()) / 2) << "a light road at the start";

    // Each car's signalling while it still keeps its lane, and whether its lamps blinked.
    std::vector<float> signalled(cars.size(), 0.f);
    std::vector<bool> blinked(cars.size(), false), wasChanging(cars.size(), false);
    int changes = 0, unsignalled = 0;
    for (int frame = 0; frame < 60 * 45; ++frame) {
        engine.runFrame(1.0 / 60);
        for (std::size_t i = 0; i < cars.size(); ++i) {
            const TrafficCar& car = *cars[i];
            const bool changing = car.changingLanes();
            // True only on the frame a change begins, so a change lasting many frames is counted
            // once.
            if (changing && !wasChanging[i]) {
                ++changes;
                // Runs before this frame's signalling is added below, so the 1.2 s, or 72 frames,
                // must have built up while the car still kept its lane. One lit frame is enough to
                // count as blinking.
                if (signalled[i] < 1.2f || !blinked[i]) ++unsignalled;
            }
            if (car.signalLane() >= 0) {
                signalled[i] += 1.f / 60.f;
                // signalLane() is negative when the car is not signalling. Time is cleared only
                // when it is neither signalling nor changing, so a signal that is given up does
                // not count towards a later change.
                blinked[i] = blinked[i] || car.indicatorLit();
            } else if (!changing) {
                signalled[i] = 0.f;
                blinked[i] = false;
            }
            wasChanging[i] = changing;
        }
        // Two seconds of slack after the half minute in which the road fills.
        if (frame == 60 * 32) {
            EXPECT_EQ(driving(), static_cast<long>(cars.size())) << "the whole pool after 30 s";
        }
    }
    EXPECT_GT(changes, 20) << "now and then, over the pool";
    EXPECT_EQ(unsignalled, 0) << "a car moves over only after signalling for a while";
}

TEST_F(TrafficTest, CarAheadAndRoomToMoveOverOnAFullRoadAreWhatTheWholePoolSays) {
    TrafficSpawner* spawner = nullptr;
    load([&](Scene& s) {
        s.createObject("GamePlay").addComponent<StandInGamePlay>()->numbers.mode = RunMode::TwoWay;
        spawner = s.createObject("Traffic").addComponent<TrafficSpawner>();
        // Set while building, ahead of the first frame, as the pool is filled by then. The random
        // index in the loop below uses the same 144.
        spawner->poolSize = 144;
        GameObject& player = s.createObject("Player");
        player.setTag("Player");
        player.addComponent<Walker>()->metresPerSecond = 30.f;
    });
    // Every car against every other, as the pool was walked before it kept its lanes sorted.
    auto nearest = [&](const TrafficCar& car) -> const TrafficCar* {
        const TrafficCar* best = nullptr;
        float bestGap = 1e30f;
        for (const auto& ref : spawner->cars()) {
            const TrafficCar* other = ref.get();
            // Oncoming cars are left out, then those that share no lane with this car. Current and
            // target lanes both count: a car moving from 3 to 4 has to mind cars in, or heading
            // for, either one.
            if (other == &car || other->direction() != car.direction()) continue;
            if (other->lane() != car.lane() && other->targetLane() != car.lane() && other->lane() != car.targetLane() &&
                other->targetLane() != car.targetLane())
                continue;
            // Multiplying by the direction makes ahead positive both ways. For a car at z 100 with
            // direction -1, another at z 80 gives (80 - 100) * -1 = 20 m ahead.
            const float gap = (other->z() - car.z()) * static_cast<float>(car.direction());
            // A car exactly level is not ahead, and null comes back when there is none.
            if (gap > 0.f && gap < bestGap) {
                bestGap = gap;
                best = other;
            }
        }
        return best;
    };
    // The room to move over, as the whole pool answers it.
    auto room = [&](const TrafficCar& car, int lane) {
        for (const auto& ref : spawner->cars()) {
            const TrafficCar* other = ref.get();
            if (other == &car || (other->lane() != lane && other->targetLane() != lane)) continue;
            const float ahead = (other->z() - car.z()) * static_cast<float>(car.direction());
            // Bumper to bumper: half of each length comes off the distance between centres, so
            // cars side by side give a negative gap and there is no room.
            const float gap = std::abs(ahead) - 0.5f * (car.length + other->length);
            float needed = 6.f;
            // A faster car from behind closes in during the change, so it needs more space. If it
            // is 10 m/s faster and the change takes 2 s, the gap must be at least 6 + 20 = 26 m. A
            // slower one needs just the 6 m.
            if (ahead < 0.f) needed += std::max(0.f, other->currentSpeed() - car.currentSpeed()) * car.laneChangeTime;
            if (gap < needed) return false;
        }
        return true;
    };
    int followed = 0, roomy = 0;
    for (int frame = 0; frame < 40 * 60; ++frame) {
        engine.runFrame(1.0 / 60);
        // Flash a few cars into lane changes so the lanes' members change under way.
        for (int k = 0; k < 3; ++k) spawner->cars()[static_cast<std::size_t>(Random::range(0, 144))]->changeLines();
        for (const auto& ref : spawner->cars()) {
            const TrafficCar* expected = nearest(*ref);
            // Compares pointers, so the spawner has to name the same car, or null. Cars were
            // flashed after the frame ran, so its answer must already take in target lanes that
            // have just changed.
            ASSERT_EQ(spawner->carAhead(*ref), expected) << "frame " << frame << ", car at z " << ref->z();
            if (expected) ++followed;
            // Every tenth frame only, since each answer walks the pool again for up to two lanes.
            // A negative neighbour means there is no lane on that side.
            if (frame % 10 == 0)
                for (const int side : {-1, 1})
                    if (const int lane = highway::neighbourLane(ref->lane(), side); lane >= 0) {
                        const bool expectedRoom = room(*ref, lane);
                        ASSERT_EQ(spawner->roomToMoveInto(*ref, lane), expectedRoom)
                            << "frame " << frame << ", car at z " << ref->z() << " into lane " << lane;
                        roomy += expectedRoom;
                    }
        }
    }
    // These counts show that the answers were not agreed upon by being empty. 2400 frames of 144
    // cars ask 345,600 times for the car ahead, and over 100,000 must find one.
    EXPECT_GT(spawner->recycled(), 300);
    EXPECT_GT(followed, 100000) << "most cars have one ahead on a road this full";
    EXPECT_GT(roomy, 1000) << "some room to move over now and then";
}

TEST_F(TrafficTest, ResultsPanelPaysTheRunMoneyOnceAfterOneRealSecond) {
    testing::TempDir dir;
    auto store = SaveStore::open(dir / "save.db");
    SaveStore::setActive(store.get());
    store->setInt("Currency", 1000);
    StandInPlayer* player = nullptr;
    ResultsPanel* results = nullptr;
    load([&](Scene& s) {
        player = s.createObject("Player").addComponent<StandInPlayer>();
        GameObject& canvas = s.createObject("Canvas");
        results = canvas.addComponent<ResultsPanel>();
        results->panel = &s.createObject("Panel", &canvas);
        results->moneyText = s.createObject("Money", &canvas).addComponent<Text>();
        results->scoreText = s.createObject("Score", &canvas).addComponent<Text>();
    });
    RunSettings& rs = RunSettings::instance();
    // The fractions are deliberate test values: the score must read 1234, not 1235, and each part
    // of the money is rounded down by itself before adding. With a multiplier of 10, for example,
    // a distance of 3.79 would pay 37, not 38.
    player->numbers.score = 1234.9f;
    player->numbers.distance = 3.79f;
    player->numbers.nearMisses = 12;
    player->numbers.highSpeedTotal = 61.7f;
    player->numbers.opposideDirectionTotal = 10.5f;
    const int expected = static_cast<int>(std::floor(3.79f * rs.distanceMultiplier)) + 12 * rs.nearMissMultiplier +
                         static_cast<int>(std::floor(61.7f * rs.highSpeedMultiplier)) +
                         static_cast<int>(std::floor(10.5f * rs.oppositeDirectionMultiplier));
    EXPECT_EQ(runMoney(player->numbers, rs), expected);

    // With scaled time stopped, the panel can only appear if its delay counts real time.
    engine.setTimeScale(0.f);  // the pause menu stops the clock as the run ends
    PlayerRunView::OnPlayerDied.invoke(*player);
    // A second death must neither pay again nor restart the delay.
    PlayerRunView::OnPlayerDied.invoke(*player);
    // 59 frames are 0.98 s, just short of the second. The two further frames below bring it to
    // 1.02 s.
    engine.runFrames(59, 1.0 / 60);
    EXPECT_FALSE(results->paid());
    EXPECT_FALSE(results->panel->activeSelf());
    engine.runFrames(2, 1.0 / 60);
    EXPECT_TRUE(results->paid());
    EXPECT_TRUE(results->panel->activeSelf());
    EXPECT_EQ(results->scoreText->text, "1234");
    EXPECT_EQ(results->moneyText->text, "+" + std::to_string(expected));
    EXPECT_EQ(store->getInt("Currency"), 1000 + expected) << "paid once, though the run ended twice";
    // The active store is a raw pointer to an object this test owns, so it is cleared before that
    // object goes out of scope.
    SaveStore::setActive(nullptr);
}

TEST_F(TrafficTest, DashboardRefreshesFromTheSpawnedPlayer) {
    StandInPlayer* player = nullptr;
    CarDashboardDisplay* dash = nullptr;
    load([&](Scene& s) {
        s.createObject("GamePlay").addComponent<StandInGamePlay>()->numbers.mode = RunMode::Bomb;
        GameObject& canvas = s.createObject("Hud");
        dash = canvas.addComponent<CarDashboardDisplay>();
        dash->scoreText = s.createObject("Score", &canvas).addComponent<Text>();
        dash->distanceText = s.createObject("Distance", &canvas).addComponent<Text>();
        dash->bombBar = s.createObject("Bar", &canvas).addComponent<Image>();
        dash->comboBadge = &s.createObject("Combo", &canvas);
        player = s.createObject("Player").addComponent<StandInPlayer>();
    });
    PlayerRunView::OnPlayerSpawned.invoke(*player);
    player->numbers.score = 87.5f;
    // As a float this is slightly below 1.005, and plain two-decimal printing would give 1.00. The
    // expected 1.01 comes from scaling first: times 100 in float is 100.5, which rounds to 101.
    player->numbers.distance = 1.005f;  // halves go away from zero
    // Health runs to 100, so 40 must fill 0.4 of the bar.
    player->numbers.bombHealth = 40.f;
    player->numbers.combo = 0;
    engine.runFrames(3, 1.0 / 60);  // 0.05 s: at least one refresh
    EXPECT_EQ(dash->scoreText->text, "88");
    EXPECT_EQ(dash->distanceText->text, "1.01");
    EXPECT_FLOAT_EQ(dash->bombBar->fillAmount(), 0.4f);
    EXPECT_FALSE(dash->comboBadge->activeSelf());
    // The same badge that was hidden at a combo of 0 must show within three frames, with no new
    // event raised.
    player->numbers.combo = 2;
    engine.runFrames(3, 1.0 / 60);
    EXPECT_TRUE(dash->comboBadge->activeSelf());
}

}  // namespace
}  // namespace bl
