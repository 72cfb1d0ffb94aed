// The ghost of the best lap: a time trial's lap driven by the computer, kept in the save, is
// driven again by the see-through car within centimetres of where the car went, in the next
// lap and in the next race; the ghost touches nothing, and a damaged save keeps no ghost.

#include "race/ghost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/entries.h"
#include "core/keys.h"
#include "core/scene_table.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/racekit/race_autopilot.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/store/save_store.h"
#include "platform/ui/graphic.h"
#include "race/ghost_switch.h"
#include "scenes/build_list.h"
#include "tests/support/game_test.h"
#include "tests/support/temp_dir.h"

namespace bl {
namespace {

// One fixed step a frame, so every step of the car is seen.
constexpr double kStep = 0.02;

struct Seen {
    float lapTime;
    Vec3 position;
};

class GhostTest : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine.addService<racekit::RaceAutopilot>();
    }

    /// Where the car was in the lap that ends when the lap count reaches `lap`.
    std::vector<Seen> driveLap(int lap) {
        std::vector<Seen> seen;
        for (int i = 0; i < static_cast<int>(400.0 / kStep); ++i) {
            engine.runFrame(kStep);
            racekit::RaceDirector* race = racekit::RaceDirector::instance();
            const racekit::RacerStats* me = race->playerStats();
            if (!me || race->raceState() != racekit::RaceState::Racing) continue;
            if (me->lapsDone >= lap) break;
            if (me->lapsDone == lap - 1 && me->currentLapSeconds > 0.f)
                seen.push_back({me->currentLapSeconds, race->playerObject()->transform().position()});
        }
        return seen;
    }

    /// How far the ghost strays from the lap it drives, over the whole of that lap.
    float worstGap(const std::vector<Seen>& lap, int lapsDone) {
        float worst = 0.f;
        int compared = 0;
        const Ghost* ghost = engine.activeScene().findObjectOfType<Ghost>();
        for (int i = 0; i < static_cast<int>(400.0 / kStep); ++i) {
            engine.runFrame(kStep);
            racekit::RaceDirector* race = racekit::RaceDirector::instance();
            const racekit::RacerStats* me = race->playerStats();
            if (!me || race->raceState() != racekit::RaceState::Racing) continue;
            if (me->lapsDone > lapsDone) break;
            const float t = me->currentLapSeconds;
            // The last pose's interval is left out: there the ghost hands over to the next lap's
            // start, a frame or two apart from the car that is still finishing its own.
            if (me->lapsDone != lapsDone || t <= lap.front().lapTime + 0.2f ||
                t >= lap.back().lapTime - GhostLap::kInterval)
                continue;
            // The car's own path at the same lap time, between the steps either side of it.
            std::size_t j = 1;
            while (j + 1 < lap.size() && lap[j].lapTime < t) ++j;
            const float f = (t - lap[j - 1].lapTime) / (lap[j].lapTime - lap[j - 1].lapTime);
            const Vec3 there = glm::mix(lap[j - 1].position, lap[j].position, f);
            EXPECT_TRUE(ghost->look->activeInHierarchy()) << t;
            worst = std::max(worst, glm::distance(ghost->look->transform().position(), there));
            ++compared;
        }
        EXPECT_GT(compared, 500) << "most of a lap compared";
        return worst;
    }
};

TEST_F(GhostTest, ATimeTrialsBestLapIsDrivenAgainWithinCentimetres) {
    ASSERT_TRUE(engine.startScene(scene_table::kOvalReverseTimeTrial));
    const std::vector<Seen> first = driveLap(1);
    ASSERT_GT(first.size(), 100u);
    const Ghost* ghost = engine.activeScene().findObjectOfType<Ghost>();
    ASSERT_NE(ghost, nullptr);
    ASSERT_TRUE(ghost->best());
    const std::string key = keys::ghostLap(engine.activeScene().name());
    ASSERT_TRUE(store->hasKey(key)) << "kept in the save with the best lap";
    const std::string kept = store->getString(key);
    EXPECT_LT(kept.size(), 100'000u);
    // The see-through car has no body and no collider: it touches nothing.
    EXPECT_EQ(ghost->look->getComponentInChildren<Collider>(true), nullptr);
    EXPECT_EQ(ghost->look->getComponentInChildren<Rigidbody>(true), nullptr);

    // The next lap drives against the first.
    EXPECT_LT(worstGap(first, 1), 0.05f);

    // And the next race, from the save.
    ASSERT_TRUE(engine.loadScene(scene_table::kOvalReverseTimeTrial));
    engine.runFrames(2, kStep);
    ASSERT_TRUE(engine.activeScene().findObjectOfType<Ghost>()->best());
    EXPECT_LT(worstGap(first, 0), 0.05f);
}

// Any other race drives the ghost only once the player has switched it on (CONTROLS), and then
// drives the lap kept for that race.
TEST_F(GhostTest, ACircuitRaceShowsTheKeptLapOnlyWithTheSwitchOn) {
    GhostLap kept;
    kept.lapSeconds = 80.f;
    kept.firstAt = 0.1f;
    for (int i = 0; i < 800; ++i)
        kept.poses.push_back({Vec3(3.f, 0.5f, 2.f * static_cast<float>(i)), identityRotation()});
    store->setString(keys::ghostLap("OvalCircuit"), kept.encode());
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        if (on) {
            // Turned on by the CONTROLS page's switch, off in a new save.
            Scene& scene = engine.activeScene();
            Text& caption = *scene.createObject("Caption").addComponent<Text>();
            auto* toggle = scene.createObject("Switch").addComponentWith<GhostSwitch>(
                [&](GhostSwitch& g) { g.caption = &caption; });
            engine.runFrame(kStep);
            EXPECT_EQ(caption.text, "RACE GHOST: OFF");
            toggle->toggle();
            EXPECT_TRUE(getBoolEntry(*store, keys::ghostInRaces, false));
            EXPECT_EQ(caption.text, "RACE GHOST: ON");
        }
        ASSERT_TRUE(engine.startScene(scene_table::kOvalCircuit));
        engine.runFrames(2, kStep);
        const Ghost* ghost = engine.activeScene().findObjectOfType<Ghost>();
        EXPECT_EQ(ghost != nullptr, on);
        if (!ghost) continue;
        ASSERT_TRUE(ghost->best());
        EXPECT_EQ(ghost->best()->poses.size(), kept.poses.size());
        int compared = 0;
        for (int i = 0; i < static_cast<int>(40.0 / kStep) && compared < 300; ++i) {
            engine.runFrame(kStep);
            const racekit::RacerStats* me = racekit::RaceDirector::instance()->playerStats();
            if (!me || me->currentLapSeconds <= kept.firstAt || me->lapsDone > 0) continue;
            const Vec3 there = kept.at(me->currentLapSeconds).position;
            EXPECT_LT(glm::distance(ghost->look->transform().position(), there), 0.01f) << me->currentLapSeconds;
            ++compared;
        }
        EXPECT_EQ(compared, 300) << "the ghost drove the start of the kept lap";
    }
}

TEST(GhostLapTest, ADamagedSaveKeepsNoGhost) {
    log::setEcho(false);
    GhostLap lap;
    lap.lapSeconds = 61.5f;
    lap.firstAt = 0.1f;
    for (int i = 0; i < 20; ++i)
        lap.poses.push_back({Vec3(static_cast<float>(i), 0.5f, -2.f * static_cast<float>(i)),
                             glm::normalize(Quat(1.f, 0.f, 0.1f * static_cast<float>(i), 0.f))});
    const std::string text = lap.encode();
    const std::optional<GhostLap> back = GhostLap::decode(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->lapSeconds, lap.lapSeconds);
    ASSERT_EQ(back->poses.size(), lap.poses.size());
    for (std::size_t i = 0; i < lap.poses.size(); ++i) {
        EXPECT_EQ(back->poses[i].position, lap.poses[i].position);
        EXPECT_GT(std::abs(glm::dot(back->poses[i].rotation, lap.poses[i].rotation)), 0.99999f);
    }
    // Half-way between two poses, half-way between their places.
    EXPECT_LT(glm::distance(back->at(0.1f + 0.25f).position, Vec3(2.5f, 0.5f, -5.f)), 1e-4f);
    for (const std::string& bad : {std::string("not base64 !"), std::string(""), text.substr(0, text.size() / 2),
                                   std::string("R0gC") + text.substr(4)})
        EXPECT_FALSE(GhostLap::decode(bad)) << bad;
}

}  // namespace
}  // namespace bl
