// A short seeded sweep of the game's circuit race on every circuit, the player's car on the
// autopilot from its grid slot as in the balancing sweep (bench_race_sweep), checking what must
// hold in every race whatever the drivers do: someone wins, every racer ends with a finish time
// or a gap, nobody is stuck for more than five seconds, and the figures stop at complete.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/racekit/race_autopilot.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/race_driver.h"
#include "platform/racekit/racer_stats.h"
#include "platform/store/save_store.h"
#include "scenes/build_list.h"
#include "scenes/race_scenes.h"
#include "scenes/tracks.h"
#include "tests/support/temp_dir.h"

namespace bl::racekit {
namespace {

constexpr float kStep = 0.02f;

struct Counts {
    std::vector<int> laps, rescues, contacts;
    RaceDirector::Figures figures;
    float raceTime = 0.f;
};

Counts countsOf(const RaceDirector& race) {
    Counts c;
    for (const Ref<GameObject>& o : race.racers()) {
        const auto* s = o->getComponent<RacerStats>();
        c.laps.push_back(s->lapsDone);
        c.contacts.push_back(s->hardContacts);
        c.rescues.push_back(o->getComponent<RaceDriver>()->rescues());
    }
    c.figures = race.figures();
    c.raceTime = race.raceTime();
    return c;
}

class ShortRaceSweep : public ::testing::TestWithParam<scenes::Circuit> {};

TEST_P(ShortRaceSweep, EveryRaceHasAWinnerEveryRacerATimeOrAGapAndNobodyStuck) {
    log::setEcho(false);
    scenes::registerTemplates();
    // Two seeds a circuit; over the three circuits the difficulties take turns, each twice.
    for (int seed = 1; seed <= 2; ++seed) {
        const int difficulty = 1 + (static_cast<int>(GetParam()) * 2 + seed - 1) % 3;
        SCOPED_TRACE("seed " + std::to_string(seed) + ", difficulty " + std::to_string(difficulty));
        bl::testing::TempDir dir;
        std::unique_ptr<SaveStore> store = SaveStore::open(dir / "save.db");
        SaveStore::setActive(store.get());
        store->setInt(keys::selectedPlayerCarIndex, 0);
        store->setInt(keys::mullevel, difficulty);
        Random::seed(static_cast<std::uint64_t>(seed));
        {
            Engine engine;
            engine.addService<RaceAutopilot>();
            const scenes::RaceSceneInfo info{100, GetParam(), RaceType::Circuit, false, 1, 5};
            engine.setBuildList({{"Sweep", [&](Scene& s) { scenes::buildRaceScene(s, info); }}});
            ASSERT_TRUE(engine.startScene(0));
            RaceDirector* race = nullptr;
            for (float t = 0.f; t < 200.f && !(race && race->frozen()); t += kStep) {
                engine.runFrame(kStep);
                race = RaceDirector::instance();
            }
            ASSERT_NE(race, nullptr);
            ASSERT_TRUE(race->frozen()) << "a lap race on any circuit is over in 200 s";
            int winners = 0;
            for (const Ref<GameObject>& o : race->racers()) {
                const auto* s = o->getComponent<RacerStats>();
                SCOPED_TRACE(s->racerName);
                winners += s->finished && s->finishOrder == 1;
                EXPECT_TRUE(s->finished || s->gapEstimated) << "a finish time or a gap to the winner";
                EXPECT_GE(s->gapSeconds, 0.f);
                EXPECT_LE(s->longestStuckSeconds, 5.f);
            }
            EXPECT_EQ(winners, 1);
            // The cars drive on behind the results; nothing the report reads moves any more.
            const Counts atComplete = countsOf(*race);
            engine.runFrames(static_cast<int>(8.f / kStep), kStep);
            const Counts later = countsOf(*race);
            EXPECT_EQ(later.laps, atComplete.laps);
            EXPECT_EQ(later.rescues, atComplete.rescues);
            EXPECT_EQ(later.contacts, atComplete.contacts);
            EXPECT_EQ(later.figures.passes, atComplete.figures.passes);
            EXPECT_EQ(later.figures.leadChanges, atComplete.figures.leadChanges);
            EXPECT_EQ(later.raceTime, atComplete.raceTime);
        }
        SaveStore::setActive(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Circuits, ShortRaceSweep,
                         ::testing::Values(scenes::Circuit::Oval, scenes::Circuit::Hairpin, scenes::Circuit::Hills),
                         [](const auto& p) { return std::string(scenes::circuitName(p.param)); });

}  // namespace
}  // namespace bl::racekit
