// Near misses from the side rays, with parked traffic cars beside the vehicle's path.

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/traffic/traffic_car.h"
#include "platform/vehicle/vehicle_controller.h"
#include "tests/run/run_test_support.h"

namespace bl {
namespace {

using testing::Listen;
using testing::RunTest;

struct NearMiss {
    int points;
    int side;
    float scoreAfter;
    std::int64_t step;
};

class NearMissTest : public RunTest {
protected:
    /// The vehicle at x 0 on the road, the run live.
    void startOnMiddleLine(int storedMode = 0) {
        loadRun(storedMode);
        untilStarted();
        const Vec3 at = player()->transform().position();
        place({0.f, at.y, at.z});
        z0 = at.z;
    }
    std::int64_t step() { return scene().system<PhysicsWorld>().stepCount(); }

    /// Bus half width 1.25, car half width 1: the car's side is 1.65 from the bus's middle,
    /// inside the 2-metre ray, with 0.4 metres of air between them.
    static constexpr float kAlongside = 2.65f;
    float z0 = 0.f;
};

TEST_F(NearMissTest, CarsOnBothSidesInOneStepCountLeftThenRight) {
    startOnMiddleLine();
    std::vector<NearMiss> seen;
    Listen<PlayerRunView&, int, int> onMiss(PlayerRunView::OnNearMiss, [&](PlayerRunView& p, int points, int side) {
        seen.push_back({points, side, static_cast<Quelm_PlayerHandler&>(p).score, step()});
    });
    park({-kAlongside, 0.f, z0 + 30.f});
    park({kAlongside, 0.f, z0 + 30.f});
    drive(70.f, 150);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].side, 0);
    EXPECT_EQ(seen[0].points, 100);
    EXPECT_EQ(seen[1].side, 1);
    EXPECT_EQ(seen[1].points, 133);
    EXPECT_EQ(seen[0].step, seen[1].step) << "both in one physics step";
    EXPECT_NEAR(seen[1].scoreAfter - seen[0].scoreAfter, 133.333f, 1e-3f) << "the score takes the exact points";
    Quelm_PlayerHandler& p = *player();
    EXPECT_EQ(p.nearMisses, 2);
    EXPECT_EQ(p.combo, 2);
    EXPECT_EQ(p.maxCombo, 2);
    EXPECT_EQ(p.crashes, 0) << "a near miss is no hit";
}

TEST_F(NearMissTest, PointsGrowWithTheComboUpToTwoThousand) {
    startOnMiddleLine();
    std::vector<int> points;
    Listen<PlayerRunView&, int, int> onMiss(PlayerRunView::OnNearMiss,
                                            [&](PlayerRunView&, int score, int) { points.push_back(score); });
    // 31 cars, one every 12 metres on the left: at 100 km/h one each 0.43 s, within the combo's
    // two seconds, each ray coming free between two cars.
    for (int i = 0; i < 31; ++i) park({-kAlongside, 0.f, z0 + 30.f + 12.f * static_cast<float>(i)});
    drive(100.f, 60 * 13);
    ASSERT_EQ(points.size(), 31u);
    const int expected[] = {100, 133, 200, 266};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(points[static_cast<std::size_t>(i)], expected[i]) << "combo " << i + 1;
    EXPECT_EQ(points[5], 400);
    EXPECT_EQ(points[14], 1000);
    EXPECT_EQ(points[28], 1933);
    EXPECT_EQ(points[29], 2000) << "the 30th reaches the cap";
    EXPECT_EQ(points[30], 2000);
    EXPECT_EQ(player()->maxCombo, 31);
}

TEST_F(NearMissTest, NoNearMissAtTheScoreThresholdAndTheCarIsForgotten) {
    startOnMiddleLine();
    int misses = 0;
    Listen<PlayerRunView&, int, int> onMiss(PlayerRunView::OnNearMiss, [&](PlayerRunView&, int, int) { ++misses; });
    park({-kAlongside, 0.f, z0 + 20.f});
    drive(50.f, 150);  // exactly minimumSpeedForGainScore all the way past
    EXPECT_EQ(player()->speed, 50.f);
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(player()->nearMisses, 0);
    drive(90.f, 60);  // faster now, but that car is already behind
    EXPECT_EQ(misses, 0);
}

TEST_F(NearMissTest, ACarTouchedOnlyByItsTriggerVolumeNeverCounts) {
    startOnMiddleLine();
    int misses = 0;
    Listen<PlayerRunView&, int, int> onMiss(PlayerRunView::OnNearMiss, [&](PlayerRunView&, int, int) { ++misses; });
    // Its body 2.5 away (beyond the ray), its trigger 1.5 away (within it).
    park({-3.5f, 0.f, z0 + 20.f});
    park({3.5f, 0.f, z0 + 60.f});
    drive(90.f, 150);
    EXPECT_EQ(misses, 0);
}

TEST_F(NearMissTest, HighBeamsAskTheCarAheadWithinFortyMetresToChangeLanes) {
    startOnMiddleLine();
    VehicleController& v = *vehicle();
    auto carAhead = [&](float gap) -> TrafficCar& {
        GameObject* o = scene().instantiate("TrafficCar2", {0.f, 0.f, 0.f}, identityRotation());
        TrafficCar& car = *o->getComponent<TrafficCar>();
        car.place(3, player()->transform().position().z + gap, 1, 0.f);
        // Lane 3's car, moved onto the middle line so the forward ray meets it.
        o->transform().setPosition({0.f, 0.f, player()->transform().position().z + gap});
        car.setEnabled(false);
        return car;
    };

    TrafficCar& far = carAhead(60.f);
    v.highBeamHeadlightsOn = true;
    drive(60.f, 1);
    far.setEnabled(true);
    EXPECT_FALSE(far.changingLanes()) << "more than 40 metres ahead";
    scene().destroy(far.gameObject());
    frames(1);

    TrafficCar& near = carAhead(30.f);
    v.highBeamHeadlightsOn = false;
    v.lowBeamHeadlightsOn = true;
    drive(20.f, 2);
    near.setEnabled(true);
    EXPECT_FALSE(near.changingLanes()) << "low beams ask nothing";
    near.setEnabled(false);
    v.highBeamHeadlightsOn = true;
    drive(20.f, 1);
    near.setEnabled(true);
    EXPECT_TRUE(near.changingLanes());
}

}  // namespace
}  // namespace bl
