// Who an elimination race puts out: at each interval the racer furthest behind among those still
// racing, never the leader or anyone else ahead of them.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "core/keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/racekit/race_director.h"
#include "platform/racekit/racer_stats.h"
#include "platform/racekit/rank_board.h"
#include "platform/store/save_store.h"
#include "scenes/build_list.h"
#include "scenes/player_vehicles.h"
#include "scenes/race_scenes.h"
#include "scenes/tracks.h"
#include "tests/platform/racekit/recording_screens.h"
#include "tests/support/temp_dir.h"

namespace bl::racekit {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs a four-car race frame by frame and compares each knock-out with a snapshot of the field
// taken just before that frame.
TEST(EliminationTest, EachIntervalPutsOutTheRacerFurthestBehind) {
    log::setEcho(false);
    scenes::registerTemplates();
    bl::testing::TempDir dir;
    auto store = SaveStore::open(dir / "save.db");
    // The active store is a plain pointer to an object this test owns, so it is set before the
    // scene is built and cleared before the store goes.
    SaveStore::setActive(store.get());
    RaceDirector* director = nullptr;
    {
        // The inner scope ends the engine, and the scene with it, while the store is still active.
        // The director pointer must not be used after it.
        Engine engine;
        engine.setBuildList(
            {{"Elimination", [&](Scene& s) {
                  scenes::buildTrackWorld(s, scenes::Circuit::Oval, false);
                  auto* screens = s.createObject("RaceUI").addComponent<testing::RecordingScreens>();
                  director = s.createObject("RaceManager").addComponentWith<RaceDirector>([&](RaceDirector& d) {
                      // All four racers get the same vehicle, so no one is last because of a
                      // slower car.
                      const scenes::PlayerVehicleInfo& car = scenes::playerVehicles()[5];
                      d.raceType = RaceType::Elimination;
                      d.totalLaps = 5;
                      d.opponentCount = 3;
                      d.aiDifficulty = 1;
                      d.track = &scenes::circuitTrack(scenes::Circuit::Oval);
                      d.player = {car.templateName, "You", car.rideHeight};
                      for (const char* name : {"Ann", "Ben", "Cid"})
                          d.opponents.push_back({car.templateName, name, car.rideHeight});
                      d.startingGridWait = 0.5f;
                      d.autoStartAfter = 1.f;
                      d.countDownDelay = 0.5f;
                      d.autopilot = true;
                      d.autoReplay = false;
                      // Two knock-outs need about 20 s of racing, which fits the 45 s limit below
                      // together with the short waits before the start.
                      d.eliminationInterval = 10.f;
                      d.currencyKey = std::string(keys::currency);
                      d.difficultyKey = std::string(keys::mullevel);
                      d.onRacerSpawned = scenes::fitRacer;
                  });
                  screens->director = director;
              }}});
        ASSERT_TRUE(engine.startScene(0));
        engine.runFrame(kFrame);

        // Each frame: how far each racer still racing has come, so a knock-out is judged
        // against the field as it stood the moment before.
        struct Seen {
            // The stats pointer stays live, while progress and racing are copies from before the
            // frame. Comparing the two shows what the frame changed.
            const RacerStats* stats;
            float progress;
            bool racing;
        };
        std::vector<Seen> before;
        int knockOuts = 0;
        // 45 s is about 2700 frames, a limit that ends the test even if nobody is put out.
        for (int frame = 0; frame < static_cast<int>(45.0 / kFrame) && knockOuts < 2; ++frame) {
            before.clear();
            for (const RankEntry& e : director->rankBoard()->racers())
                before.push_back({e.stats, e.stats->raceProgress, !e.stats->finished && !e.stats->knockedOut});
            engine.runFrame(kFrame);
            for (const Seen& s : before) {
                // Only a racer who was racing before the frame and is out after it counts, so each
                // knock-out is judged once.
                if (!s.racing || !s.stats->knockedOut) continue;
                ++knockOuts;
                SCOPED_TRACE(s.stats->racerName);
                float furthestBehind = std::numeric_limits<float>::max();
                // The racer put out is part of this minimum, so it never stays at the starting
                // value. If the last racer was at 405 m, one put out at 410 m fails, since the
                // limit is 406.
                for (const Seen& other : before)
                    if (other.racing) furthestBehind = std::min(furthestBehind, other.progress);
                // Metres apart: the ones put out were the last by far more than a car length.
                EXPECT_LE(s.progress, furthestBehind + 1.f) << "someone further behind stayed in";
            }
        }
        EXPECT_EQ(knockOuts, 2) << "one at each of the first two intervals";
    }
    SaveStore::setActive(nullptr);
}

}  // namespace
}  // namespace bl::racekit
