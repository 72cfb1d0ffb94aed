// The traffic drives like traffic round the player: it brakes for the player's vehicle as for
// any car ahead, so however the player slows in a lane, nothing runs into its back; and a bomb
// run survives a hit.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/log.h"
#include "platform/traffic/highway.h"
#include "platform/traffic/traffic_car.h"
#include "platform/traffic/traffic_spawner.h"
#include "tests/run/run_test_support.h"
#include "tests/support/sanitizers.h"
#include "tests/support/seeded_run.h"

namespace bl {
namespace {

using Mode = Quelm_GamePlayHandler::Mode;
using testing::playSeededRun;
using testing::RunDriver;

class TrafficMannersTest : public testing::RunTest {};

TEST_F(TrafficMannersTest, TheCountSeesACarThatRunsIntoThePlayersBack) {
    // A car on its own, without the traffic that would tell it about the player, driven at a
    // slow player from behind in the same lane.
    loadRun(0);
    untilStarted();
    const float lane = highway::laneCentre(highway::kLanesPerSide);
    place({lane, player()->transform().position().y, player()->transform().position().z});
    GameObject* copy = scene().instantiate("TrafficCar1", {lane, 0.f, 0.f}, identityRotation());
    ASSERT_NE(copy, nullptr);
    TrafficCar& car = *copy->getComponent<TrafficCar>();
    car.place(highway::kLanesPerSide, player()->transform().position().z - 30.f, 1, 20.f);
    const std::vector<Ref<TrafficCar>> cars{Ref<TrafficCar>(&car)};
    const VehicleController& vehicle = *player()->gameObject().getComponent<VehicleController>();
    testing::HitLook before;
    for (int i = 0; i < 200 && player()->crashes == 0; ++i) {
        before = testing::lookAtHit(vehicle, cars);
        drive(20.f, 1);
    }
    ASSERT_EQ(player()->crashes, 1);
    EXPECT_TRUE(before.found);
    EXPECT_TRUE(before.rearEnd);
}

TEST_F(TrafficMannersTest, ACarComingUpBehindASlowPlayerInItsLaneBrakesAndStaysBehind) {
    // The player dropped into a lane just ahead of a car, as a hit or a sudden stop leaves it,
    // and kept there at a crawl.
    struct Case {
        float gap;  // metres from the car's nose to the player's tail
        float kmh;
    };
    for (const Case c : {Case{6.f, 10.f}, Case{15.f, 30.f}, Case{30.f, 10.f}}) {
        SCOPED_TRACE(c.gap);
        loadRun(0, true);
        untilStarted();
        const auto* traffic = scene().findObjectOfType<TrafficSpawner>();
        ASSERT_NE(traffic, nullptr);
        TrafficCar* car = nullptr;
        // Not one so long that, that far behind, it is already past where the traffic is
        // taken away behind the player.
        for (const auto& ref : traffic->cars())
            if (TrafficCar* t = ref.get(); t && t->z() > player()->transform().position().z && !t->changingLanes() &&
                                           0.5f * t->length + c.gap + 6.f < traffic->recycleBehind - 2.f &&
                                           (!car || t->z() < car->z()))
                car = t;
        ASSERT_NE(car, nullptr);
        car->cruiseSpeed = 80.f / 3.6f;
        const Vec3 at{car->x(), player()->transform().position().y, car->z() + 0.5f * car->length + c.gap + 6.f};
        place(at);
        for (int i = 0; i < 200; ++i) drive(c.kmh, 1);
        EXPECT_EQ(player()->crashes, 0);
        EXPECT_LT(car->z(), player()->transform().position().z - 0.5f * car->length - 5.f) << "still behind";
    }
}

TEST(TrafficMannersSeededTest, NoCarRunsIntoThePlayersBackHoweverItStopsAndGoes) {
    log::setEcho(false);
    // Twenty runs, half in each direction mode, of a player who passes the traffic and brakes
    // hard in front of it every few seconds; in two of them a player who steers round the
    // traffic by touch.
    // A balance measure more than a memory check: under the sanitizers, where a run costs many
    // times as much, the last eight seeds walk the same code (one of them, and two more of
    // the twelve before, bring traffic up close behind the player).
    constexpr unsigned kLast = 20;
    const unsigned first = testing::kSanitized ? kLast - 7 : 1;
    int rearEnded = 0, closeBehind = 0, hits = 0;
    for (unsigned seed = first; seed <= kLast; ++seed) {
        const Mode mode = seed % 2 ? Mode::OneWay : Mode::TwoWay;
        const auto r =
            playSeededRun(seed, mode, seed > kLast - 2 ? RunDriver::ThrottleAndSteer : RunDriver::BrakeChecks, 60.0);
        rearEnded += r.rearEnded;
        closeBehind += r.closeBehind;
        hits += r.hits;
    }
    EXPECT_EQ(rearEnded, 0) << "of " << hits << " hits";
    EXPECT_GT(closeBehind, 0) << "the traffic never came up behind: nothing was tried";
}

TEST(TrafficMannersSeededTest, ABombRunSurvivesAHit) {
    log::setEcho(false);
    // The built-in driver in bomb mode: each run's first hit leaves it, put back at walking
    // pace, with margin to pull away above 80 km/h again.
    int runsWithAHit = 0;
    // Under the sanitizers one seed with a hit in it. Not every seed can be: in two of the
    // first thirty (5 and 21) the bus is put back behind slow traffic in every lane and stays
    // boxed in below 80 km/h until the bomb goes, whatever the put-back; that is the traffic's
    // doing, not the hit's, so these seeds start past the first.
    const unsigned first = testing::kSanitized ? 8 : 6, last = testing::kSanitized ? 8 : 15;
    for (unsigned seed = first; seed <= last; ++seed) {
        SCOPED_TRACE(seed);
        const auto r = playSeededRun(seed, Mode::Bomb, RunDriver::Autopilot, 70.0);
        if (r.hits == 0) continue;
        ++runsWithAHit;
        const bool blewUp = r.endReason == RunEnd::BombExploded;
        EXPECT_FALSE(blewUp && r.seconds - r.firstHitAt < 20.0)
            << "the bomb went off " << r.seconds - r.firstHitAt << " s after the first hit";
    }
    EXPECT_GE(runsWithAHit, testing::kSanitized ? 1 : 4);
}

}  // namespace
}  // namespace bl
