// The track's meshes and colliders: surfaces that face the way they should (a wrong winding is
// culled and looks like a hole), ground under every wheel and walls where the barriers stand,
// in the real Bullet world.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/input/vehicle_input_source.h"
#include "platform/physics/physics.h"
#include "platform/racekit/circuit_controllers.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/racing_line.h"
#include "platform/racekit/track.h"
#include "platform/racekit/track_builder.h"
#include "platform/render/mesh.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicles.h"
#include "scenes/build_list.h"
#include "scenes/race_scenes.h"
#include "scenes/tracks.h"

namespace bl {
namespace {

using racekit::Track;

/// Mean facing of a mesh's triangles against a direction chosen per triangle.
template <class Want>
float facing(const Mesh& m, Want want) {
    float sum = 0.f;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], c = m.vertices[m.indices[t + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-8f) continue;
        sum += glm::dot(glm::normalize(n), want((a + b + c) / 3.f)) > 0.f ? 1.f : -1.f;
    }
    return sum / static_cast<float>(m.triangleCount());
}

TEST(TrackBuilder, MeshesAreWholeAndFaceOutwards) {
    for (scenes::Circuit c : {scenes::Circuit::Oval, scenes::Circuit::Hairpin, scenes::Circuit::Hills}) {
        const Track& track = scenes::circuitTrack(c);
        SCOPED_TRACE(track.description().name);
        const racekit::TrackMeshes m = racekit::buildTrackMeshes(track);
        for (const auto& mesh : {m.road, m.kerbRed, m.kerbWhite, m.markings, m.startLine, m.barriers, m.ground}) {
            ASSERT_TRUE(mesh);
            SCOPED_TRACE(mesh->name);
            EXPECT_TRUE(mesh->valid());
            EXPECT_GT(mesh->triangleCount(), 0u);
        }
        auto up = [](Vec3) { return kUp; };
        EXPECT_EQ(facing(*m.road, up), 1.f) << "every road triangle faces the sky";
        EXPECT_EQ(facing(*m.kerbRed, up), 1.f);
        EXPECT_EQ(facing(*m.markings, up), 1.f);
        EXPECT_EQ(facing(*m.ground, up), 1.f);
    }
}

TEST(TrackBuilder, TheRoadHoldsUpACarAndTheBarriersStopOne) {
    log::setEcho(false);
    Engine engine;
    const Track& track = scenes::circuitTrack(scenes::Circuit::Hills);
    engine.setBuildList({{"Track", [](Scene& s) { scenes::buildTrackWorld(s, scenes::Circuit::Hills, false); }}});
    ASSERT_TRUE(engine.startScene(0));
    engine.runFrames(2, 0.02);
    const float half = 0.5f * track.description().width;
    for (int i = 0; i < track.nodeCount(); i += 53) {
        SCOPED_TRACE(i);
        const racekit::TrackPoint& p = track.node(i);
        for (float across : {-half - 1.f, -half + 0.5f, 0.f, half - 0.5f}) {
            const Vec3 above = p.position + p.right * across + Vec3(0.f, 5.f, 0.f);
            RaycastHit hit;
            ASSERT_TRUE(Physics::raycast(above, -kUp, hit, 20.f)) << "ground under the road at " << across;
            EXPECT_NEAR(hit.point.y, (p.position + p.right * across).y, 0.15f);
        }
        // Across the road at wheel height a wall stops the ray, on both sides, before the grass ends.
        for (float side : {-1.f, 1.f}) {
            RaycastHit hit;
            const Vec3 from = p.position + p.up * 0.5f;
            ASSERT_TRUE(Physics::raycast(from, p.right * side, hit, 60.f));
            EXPECT_GT(hit.distance, half + 1.f);
            EXPECT_LT(hit.distance, half + 12.f);
        }
    }
}

// A player by touch who has nosed a bus into the barrier on the outside of the hairpin has two
// ways out: full lock away from it on the throttle, or the brake held (reverse). Each must get the bus off the wall
// within a few seconds. Nosed in steeply, a bus on full lock cannot turn by itself (its rear tyres would have to
// slide): the circuit controller's wall assist turns it.
TEST(TrackBuilder, ABusNosedIntoTheOutsideWallGetsFree) {
    log::setEcho(false);
    scenes::registerTemplates();
    const Track& track = scenes::circuitTrack(scenes::Circuit::Hairpin);
    // The tightest bend of the lap and the side its outside lies on.
    int apex = 0;
    for (int i = 0; i < track.nodeCount(); ++i)
        if (std::abs(track.racingLine().curvature(i)) > std::abs(track.racingLine().curvature(apex))) apex = i;
    const float outside = track.racingLine().curvature(apex) > 0.f ? -1.f : 1.f;
    struct Way {
        const char* name;
        float steerAway, throttle, brake;
    };
    const Way ways[] = {{"full lock away, throttle", 1.f, 1.f, 0.f}, {"reverse, wheel straight", 0.f, 0.f, 1.f}};
    for (float angle : {35.f, 70.f})
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + " at " + std::to_string(static_cast<int>(angle)));
            Engine engine;
            engine.setBuildList(
                {{"Track", [](Scene& s) { scenes::buildTrackWorld(s, scenes::Circuit::Hairpin, false); }}});
            ASSERT_TRUE(engine.startScene(0));
            const racekit::TrackPoint& p = track.node(apex);
            // Heading along the road, turned towards the wall.
            const Vec3 wall = p.right * outside;
            const Vec3 heading =
                glm::normalize(std::cos(glm::radians(angle)) * p.forward + std::sin(glm::radians(angle)) * wall);
            const float half = 0.5f * p.width;
            const Vec3 start = p.position + wall * (half + 4.f) + Vec3(0.f, 1.2f, 0.f);
            VehicleController* bus = Vehicles::spawn(
                "PlayerCar1", start, lookRotation(Vec3(heading.x, 0.f, heading.z), kUp), true, true, true);
            ASSERT_NE(bus, nullptr);
            bus->gameObject().addComponent<racekit::CircuitCarController>();
            VehicleInput& in = engine.service<VehicleInputSource>().input();
            // Into the wall and on against it: steeply, it stops there; glancing, it slides.
            in = {};
            in.throttle = 1.f;
            engine.runFrames(200, 0.02);
            // Steering right turns towards +x: away from a wall on the left is to the right.
            const float steer = way.steerAway * (outside < 0.f ? 1.f : -1.f);
            const Vec3 stuckAt = bus->transform().position();
            in = {};
            in.steer = way.brake > 0.f ? -steer : steer;  // backing out, the wheel turns the other way
            in.throttle = way.throttle;
            in.brake = way.brake;
            // Free: 3 m clear of where it stood, well before the put-back after four seconds
            // of getting nowhere would have to step in.
            float freeAfter = 99.f;
            for (int step = 1; step <= 200 && freeAfter > 90.f; ++step) {
                engine.runFrames(1, 0.02);
                if (glm::length(bus->transform().position() - stuckAt) > 3.f)
                    freeAfter = 0.02f * static_cast<float>(step);
            }
            EXPECT_LT(freeAfter, 3.f);
        }
}

// A player on touch pads: the wheel full over or straight, the throttle or the brake full on,
// each a fifth of a second after the bus needs it, braking to a little over the speed the
// template's own steering would hold on the line (a thumb is never exact) and steering at a
// point of the line ahead. With the circuit's steering a lap of the Hairpin keeps the bus on
// the road; with the template's it ran 9 m wide into the grass in the hairpins.
TEST(TrackBuilder, ATouchLapOfTheHairpinStaysOnTheRoad) {
    log::setEcho(false);
    scenes::registerTemplates();
    const Track& track = scenes::circuitTrack(scenes::Circuit::Hairpin);
    Engine engine;
    engine.setBuildList({{"Track", [](Scene& s) { scenes::buildTrackWorld(s, scenes::Circuit::Hairpin, false); }}});
    ASSERT_TRUE(engine.startScene(0));
    const racekit::TrackPoint start = track.at(20.f);
    VehicleController* bus = Vehicles::spawn("PlayerCar1", start.position + Vec3(0.f, 1.2f, 0.f),
                                             lookRotation(start.forward, kUp), true, true, true);
    ASSERT_NE(bus, nullptr);
    engine.runFrames(2, 0.02);
    const racekit::RacingLine& line = track.racingLine();
    const racekit::SpeedProfile profile = line.speedProfile(racekit::performanceOf(*bus));
    scenes::fitRacer(bus->gameObject(), true);
    bus->gameObject().addComponent<racekit::CircuitCarController>();
    VehicleInput& in = engine.service<VehicleInputSource>().input();
    constexpr int kLag = 10;  // steps of 20 ms
    std::array<VehicleInput, kLag> queue{};
    int node = track.nodeAt(20.f);
    float travelled = 0.f;
    float last = 20.f;
    float worst = 0.f;
    for (int step = 0; step < 50 * 120 && travelled < track.length(); ++step) {
        const Vec3 pos = bus->transform().position();
        const float d = track.progressOf(pos, node);
        float dd = d - last;
        if (dd < -0.5f * track.length()) dd += track.length();
        travelled += dd;
        last = d;
        const float half = 0.5f * track.at(d).width;
        worst = std::max(worst, std::abs(track.lateralOffset(pos, node)) - half);
        const float v = bus->speed() / 3.6f;
        const Vec3 aim = line.point(track.nodeAt(d + 8.f + 0.5f * v)) - pos;
        const Vec3 fwd = bus->transform().forward();
        const float side = glm::dot(glm::cross(fwd, aim), kUp);
        const float angle = std::atan2(side, glm::dot(fwd, aim));
        VehicleInput want;
        want.steer = angle > 0.05f ? 1.f : angle < -0.05f ? -1.f : 0.f;
        const float target = 1.15f * profile.minAhead(d, 5.f + 0.4f * v);
        if (v > target + 0.5f)
            want.brake = 1.f;
        else if (v < target - 0.5f)
            want.throttle = 1.f;
        in = queue[static_cast<std::size_t>(step % kLag)];
        queue[static_cast<std::size_t>(step % kLag)] = want;
        engine.runFrames(1, 0.02);
    }
    EXPECT_GE(travelled, track.length()) << "a whole lap";
    EXPECT_LT(worst, 1.5f) << "the bus's centre no further out than the kerb";
}

}  // namespace
}  // namespace bl
